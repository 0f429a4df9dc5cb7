// The tax-rate edit of the FAV family: a mistyped rate is refused before
// anything is written, so no rate of the device is taken out of use.
#include <gtest/gtest.h>

#include "codelists/tax_tab.h"
#include "procedures/codelists/tab_fixtures.h"
#include "shell/entry_checks.h"
#include "shell/forms.h"

namespace kovra::test {
namespace {

TEST(TaxRatesPrepravi, FavRateThatIsNoNumberWritesNothing) {
    FavTab f;
    f.editState([](QJsonObject& st) { st[u"taxRates"] = QJsonArray{1700, 65535, 500, 0}; });
    f.ui.formAnswers.enqueue([](Form& form) {
        form.setField(TaxRateForm::me(1), QStringLiteral("l7"));
        return true;
    });

    EXPECT_EQ(TaxRatesPrepravi(f.app), Outcome::Cancelled);

    EXPECT_EQ(f.ui.messages, QStringList{notFloatText(QStringLiteral("l7"))});
    EXPECT_EQ(f.commands(), (QList<int>{107, 107, 107, 107}));
    EXPECT_EQ(f.device->state().value(u"taxRates").toArray(), (QJsonArray{1700, 65535, 500, 0}));
}

}  // namespace
}  // namespace kovra::test
