#!/usr/bin/python3
"""Gives the demo's emulated device a shop's worth of articles.

    demo_articles.py vnt|fav STATE.json [COUNT]

STATE.json is a state file kovra-emu wrote (its built-in contents); its
article list is replaced by COUNT (default 300) articles with names, bar
codes, groups, tax letters and prices, the same on every run. Everything
else in the file is left as it is.
"""
import json
import sys

# name, group (1-5: food, meat, dairy, cosmetics, press), tax (0 = A, 1 = E),
# price in cents, kind of pack (the variants below)
PRODUCTS = [
    ("Hljeb bijeli", 1, 1, 90, "pc"), ("Hljeb raženi", 1, 1, 140, "pc"), ("Kifla", 1, 1, 25, "pc"),
    ("Brašno T-500", 1, 0, 115, "g"), ("Šećer", 1, 0, 189, "g"), ("Riža", 1, 0, 250, "g"),
    ("Tjestenina", 1, 0, 165, "g"), ("Ulje suncokret", 1, 0, 349, "l"), ("Kafa mljevena", 1, 0, 675, "g"),
    ("Čaj kamilica", 1, 0, 210, "pc"), ("Keks petit", 1, 0, 145, "g"), ("Čokolada", 1, 0, 245, "g"),
    ("Bombone voćne", 1, 0, 180, "g"), ("Sok jabuka", 1, 0, 235, "l"), ("Sok narandža", 1, 0, 255, "l"),
    ("Voda mineralna", 1, 0, 85, "l"), ("Pivo svijetlo", 1, 0, 155, "l"), ("Vino crno", 1, 0, 890, "l"),
    ("Pašteta", 1, 0, 120, "g"), ("Tuna komadi", 1, 0, 399, "g"), ("Grah tetovac", 1, 0, 420, "g"),
    ("Sol kuhinjska", 1, 0, 60, "g"), ("Biber mljeveni", 1, 0, 150, "g"), ("Med livadski", 1, 0, 1290, "g"),
    ("Ćevapi", 2, 0, 850, "pc"), ("Kobasica", 2, 0, 620, "g"), ("Pileći file", 2, 0, 1190, "g"),
    ("Sudžuk", 2, 0, 1450, "g"), ("Pršut", 2, 0, 2890, "g"), ("Mljeveno meso", 2, 0, 1050, "g"),
    ("Hrenovke", 2, 0, 460, "g"), ("Salama pileća", 2, 0, 540, "g"),
    ("Mlijeko 2,8%", 3, 1, 125, "l"), ("Jogurt", 3, 0, 110, "l"), ("Kefir", 3, 0, 115, "l"),
    ("Pavlaka", 3, 0, 135, "g"), ("Sir gauda", 3, 0, 1499, "g"), ("Sir trapist", 3, 0, 1390, "g"),
    ("Maslac", 3, 0, 320, "g"), ("Jaja L", 3, 0, 290, "pc"), ("Kajmak", 3, 0, 990, "g"),
    ("Šampon", 4, 0, 495, "l"), ("Sapun", 4, 0, 120, "pc"), ("Pasta za zube", 4, 0, 299, "pc"),
    ("Deterdžent", 4, 0, 1590, "g"), ("Omekšivač", 4, 0, 650, "l"), ("Papirni ubrus", 4, 0, 280, "pc"),
    ("Toalet papir", 4, 0, 540, "pc"), ("Krema za ruke", 4, 0, 360, "pc"),
    ("Novine dnevne", 5, 1, 150, "press"), ("Magazin", 5, 1, 350, "press"), ("Križaljke", 5, 1, 200, "press"),
]
VARIANTS = {
    "g": ["", " 100g", " 200g", " 500g", " 1kg", " Bio", " Extra", " 250g", " 400g", " 2kg"],
    "l": ["", " 0,2l", " 0,5l", " 1l", " 1,5l", " 2l", " Bio", " 0,33l", " 0,75l", " 5l"],
    "pc": ["", " 2 kom", " 4 kom", " 10 kom", " Mini", " Maxi", " Premium", " 6 kom", " 3 kom", " XL"],
    "press": ["", " vikend", " specijal", " zabava", " sport", " moda", " dom", " auto", " djeca", " hrana"],
}


def ean13(body12):
    total = sum(int(d) * (3 if i % 2 else 1) for i, d in enumerate(body12))
    return body12 + str((10 - total % 10) % 10)


def articles(count):
    out = []
    seen = set()
    v = 0
    while len(out) < count:
        for name, group, tax, cents, kind in PRODUCTS:
            if len(out) == count:
                break
            variants = VARIANTS[kind]
            full = name + variants[v % len(variants)]
            # The VNT device keeps 18 characters of a name: no name is cut.
            if len(full) > 18 or full in seen:
                continue
            seen.add(full)
            n = len(out) + 1
            # Every seventh article is sold loose and has no bar code.
            bar = "" if n % 7 == 0 else ean13("387%09d" % (100000 + n * 37))
            price = cents + (v * 35) % 200
            out.append((n, full, bar, group, tax, price))
        v += 1
        if v > 10 * len(PRODUCTS):
            sys.exit("demo_articles.py: no more names for %d articles" % count)
    return out


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[1] not in ("vnt", "fav"):
        sys.exit(__doc__)
    family, path = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) == 4 else 300
    with open(path, encoding="utf-8") as f:
        state = json.load(f)
    rows = []
    for n, name, bar, group, tax, cents in articles(count):
        if family == "vnt":
            rows.append({"number": n, "name": name, "barcode": bar or "0", "group": group,
                         "tax": "AE"[tax], "priceCents": cents, "soldMilli": 0, "valueCents": 0,
                         "stockMilli": 999999, "programmed": "01-03-24"})
        else:
            # The FAV device keeps names in capitals of its own 7-bit set and
            # bar codes as 14 figures.
            plain = name.upper().translate(str.maketrans("ČĆŠŽĐ", "CCSZD"))
            rows.append({"number": n, "name": plain, "barcode": bar.rjust(14, "0"), "tax": tax,
                         "department": group, "price": cents * 100, "quantity": 100000,
                         "soldQuantity": 0, "turnover": 0})
    state["articles"] = rows
    with open(path, "w", encoding="utf-8") as f:
        json.dump(state, f, ensure_ascii=False, indent=1)


if __name__ == "__main__":
    main()
