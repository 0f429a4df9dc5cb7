#pragma once
// The articles tab's writes, for both families: the three runs over many
// articles ("Upisi Neupisano", "Upisi robu od-do", "Upisi sve") and the two
// single-article buttons ("Dodaj novu", "Prepravi").
//
// Every write goes through the family's article write, which confirms an
// article only by what the device then holds: a row ends with F_NW = 0 only
// when its write was acknowledged and read back equal, otherwise it keeps
// the values the user had with F_NW = 1. A run that is stopped or meets a
// failing device leaves exactly that picture, whatever the user does to the
// grid meanwhile: the run collects the article numbers first and finds each
// row by its key before it reads it.
#include "shell/registry.h"

namespace kovra {

struct App;

Outcome ArticlesUpisiNeupisano(App& app);  // every row of the view with F_NW = 1
Outcome ArticlesUpisiOdDo(App& app);       // the rows whose number lies in a range
Outcome ArticlesUpisiSve(App& app);        // every row of the view, in its order
Outcome ArticlesDodajNovu(App& app);       // the article form for a new number, one write
Outcome ArticlesPrepravi(App& app);        // the article form on the current row, one write

}  // namespace kovra
