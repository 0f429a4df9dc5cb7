#!/usr/bin/python3
"""Writes one set of Word reader fixtures: word_fixtures.py SET OUTDIR MAKE_DOCX

SET is docx, small, odt or damaged; each test runs this once for the set it
reads. MAKE_DOCX is tests/fixtures/make_docx.py (the benchmark's writer, read
here too so the reader is known to take what the benchmark feeds it).
"""
import importlib.util
import os
import sys
import zipfile

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
ODF = (
    'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
    'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
    'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"'
)


def raw_docx(path, body, prefix="w"):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(
            "word/document.xml",
            '<?xml version="1.0" encoding="UTF-8"?>\n<%s:document xmlns:%s="%s"><%s:body>%s</%s:body></%s:document>'
            % (prefix, prefix, W, prefix, body, prefix, prefix),
        )


def raw_odt(path, body):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("mimetype", "application/vnd.oasis.opendocument.text", zipfile.ZIP_STORED)
        z.writestr(
            "content.xml",
            '<?xml version="1.0" encoding="UTF-8"?>\n<office:document-content %s office:version="1.2">'
            "<office:body><office:text>%s</office:text></office:body></office:document-content>" % (ODF, body),
        )


def x_cells(texts):
    return "".join("<x:tc><x:p><x:r><x:t>%s</x:t></x:r></x:p></x:tc>" % t for t in texts)


def odt_cells(texts):
    return "".join("<table:table-cell><text:p>%s</text:p></table:table-cell>" % t for t in texts)


def odt_table(rows):
    return "<table:table>%s</table:table>" % "".join(rows)


def docx_set(out, make_docx):
    from docx import Document

    d = Document()
    d.add_paragraph("Cjenovnik za jun")
    t = d.add_table(rows=4, cols=7)
    for c, text in zip(t.rows[0].cells, [" Šifra ", "Naziv", "Bar kod", "Grupa", "Porez", "Cijena", "Jed. mjere "]):
        c.text = text
    for c, text in zip(t.rows[1].cells, ["1", "Čokolada 100 g", "3870000000017", "1", "2", "2,50", "kom"]):
        c.text = text
    nested = t.cell(1, 6).add_table(rows=1, cols=2)
    nested.cell(0, 0).text = "u"
    nested.cell(0, 1).text = "kutiji"
    for i, text in [(0, "2"), (1, "Šećer"), (2, "387-000-0000-024"), (5, "1,80"), (6, "kg")]:
        t.cell(2, i).text = text
    t.cell(2, 3).merge(t.cell(2, 4)).text = "Akcija"
    for i, text in [(0, "3"), (1, "Đuveč"), (3, "1"), (4, "0"), (5, "12,5")]:
        t.cell(3, i).text = text
    t.cell(3, 1).add_paragraph("sa rižom")
    p = t.cell(3, 6).paragraphs[0]
    p.add_run("a").add_tab()
    p.add_run("b").add_break()
    p.add_run("c")
    second = d.add_table(rows=2, cols=7)
    for c in second.rows[0].cells + second.rows[1].cells:
        c.text = "druga tabela"
    d.save(os.path.join(out, "articles.docx"))

    # Another prefix for the namespace, a row inside a content control, a row
    # that skips its first grid column, a blank-only run, tab stops in the
    # paragraph properties, and a table in a text box ahead of the real one.
    text_box = (
        "<x:p><x:r><x:pict><x:txbxContent><x:tbl><x:tr>%s</x:tr><x:tr>%s</x:tr></x:tbl>"
        "</x:txbxContent></x:pict></x:r></x:p>" % (x_cells("KUTIJA" for _ in range(6)), x_cells("k" for _ in range(6)))
    )
    header = (
        "<x:tc><x:p><x:pPr><x:tabs><x:tab x:val=\"left\" x:pos=\"720\"/></x:tabs></x:pPr>"
        "<x:r><x:t>Sifra</x:t></x:r></x:p></x:tc>"
        + x_cells(["Naziv"])
        + '<x:tc><x:p><x:r><x:t>Bar</x:t></x:r><x:r><x:t xml:space="preserve"> </x:t></x:r>'
        "<x:r><x:t>kod</x:t></x:r></x:p></x:tc>"
        + x_cells(["Grupa", "Porez", "Cijena"])
    )
    rows = (
        "<x:tr>%s</x:tr>" % header
        + "<x:sdt><x:sdtPr/><x:sdtContent><x:tr>%s</x:tr></x:sdtContent></x:sdt>"
        % x_cells(["7", "Kafa &amp; mlijeko", "0", "1", "2", "3,10"])
        + '<x:tr><x:trPr><x:gridBefore x:val="1"/></x:trPr>%s</x:tr>' % x_cells(["Čaj", "0", "1", "2", "1,00"])
    )
    raw_docx(os.path.join(out, "hand_made.docx"), text_box + "<x:tbl>%s</x:tbl>" % rows, prefix="x")

    spec = importlib.util.spec_from_file_location("make_docx", make_docx)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    module.write_docx(30, os.path.join(out, "bench.docx"))


def small_set(out):
    from docx import Document

    def table_doc(name, rows, cols):
        d = Document()
        d.add_paragraph("Artikli")
        t = d.add_table(rows=rows, cols=cols)
        for r in range(rows):
            for c in range(cols):
                t.cell(r, c).text = "r%dc%d" % (r, c)
        d.save(os.path.join(out, name))

    table_doc("five_columns.docx", 4, 5)
    table_doc("one_row.docx", 1, 7)
    d = Document()
    d.add_paragraph("Samo tekst, bez tabele.")
    d.save(os.path.join(out, "no_table.docx"))
    text_box = (
        "<w:p><w:r><w:pict><w:txbxContent><w:tbl><w:tr>%s</w:tr><w:tr>%s</w:tr></w:tbl>"
        "</w:txbxContent></w:pict></w:r></w:p>"
        % (x_cells(str(i) for i in range(6)), x_cells(str(i) for i in range(6)))
    ).replace("x:", "w:")
    raw_docx(os.path.join(out, "text_box_only.docx"), text_box)
    raw_odt(os.path.join(out, "five_columns.odt"), odt_table(["<table:table-row>%s</table:table-row>" % odt_cells("abcde")] * 3))
    raw_odt(
        os.path.join(out, "header_repeated_only.odt"),
        odt_table(['<table:table-row table:number-rows-repeated="1">%s</table:table-row>' % odt_cells("abcdef")]),
    )


def odt_set(out):
    header = (
        "<table:table-header-rows><table:table-row>"
        + odt_cells(["Šifra", "  Naziv ", "Bar<text:s/>kod", "Grupa", "Porez", "Cijena", 'Jed.<text:s text:c="2"/>mjere'])
        + "</table:table-row></table:table-header-rows>"
    )
    repeated = (
        '<table:table-row table:number-rows-repeated="2">'
        + odt_cells(["1", "Čaj<text:tab/>zeleni", "0"])
        + '<table:table-cell table:number-columns-repeated="2"><text:p>1</text:p></table:table-cell>'
        + odt_cells(["1,50", "kom"])
        + "</table:table-row>"
    )
    spanned = (
        "<table:table-row>"
        + odt_cells(["3"])
        + '<table:table-cell table:number-columns-spanned="2"><text:p>Kafa <text:span>mljevena</text:span></text:p>'
        "</table:table-cell>"
        + "<table:covered-table-cell><text:p>skriveno</text:p></table:covered-table-cell>"
        + odt_cells(["2", "2", "4,20"])
        + "<table:table-cell><text:p>kutija</text:p><table:table><table:table-row>"
        + odt_cells(["od 100 g"])
        + "</table:table-row></table:table></table:table-cell>"
        + "</table:table-row>"
    )
    grouped = (
        "<table:table-rows><table:table-row>"
        + odt_cells(["4", "Sok\n      od jabuke", "0", "1", "2", "2,00"])
        + "<table:table-cell><text:p>l</text:p><text:p/><text:p>pet</text:p></table:table-cell>"
        + "</table:table-row></table:table-rows>"
    )
    short = "<table:table-row>%s</table:table-row>" % odt_cells(["5", "Voda"])
    long = "<table:table-row>%s</table:table-row>" % odt_cells(["6", "Sir", "0", "1", "2", "9,90", "kg", "VISAK"])
    columns = '<table:table-column table:number-columns-repeated="7"/>'
    other = odt_table(["<table:table-row>%s</table:table-row>" % odt_cells("XXXXXXX")] * 2)
    raw_odt(
        os.path.join(out, "grid.odt"),
        "<text:p>Cjenovnik</text:p><table:table>%s</table:table>%s"
        % (columns + header + repeated + spanned + grouped + short + long, other),
    )

    huge = '<table:table-cell table:number-columns-repeated="1000000000"><text:p>%s</text:p></table:table-cell>'
    raw_odt(
        os.path.join(out, "huge_columns.odt"),
        odt_table(
            [
                "<table:table-row>%s%s</table:table-row>" % (odt_cells("ABCDEF"), huge % ""),
                "<table:table-row>%s%s</table:table-row>" % (odt_cells("123456"), huge % "x"),
            ]
        ),
    )
    six = odt_cells("ABCDEF")
    raw_odt(
        os.path.join(out, "rows_at_limit.odt"),
        odt_table(["<table:table-row>%s</table:table-row>" % six,
                   '<table:table-row table:number-rows-repeated="999999">%s</table:table-row>' % six]),
    )
    raw_odt(
        os.path.join(out, "rows_past_limit.odt"),
        odt_table(["<table:table-row>%s</table:table-row>" % six,
                   '<table:table-row table:number-rows-repeated="1000000000">%s</table:table-row>' % six]),
    )


def damaged_set(out, make_docx):
    spec = importlib.util.spec_from_file_location("make_docx", make_docx)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    module.write_docx(3, os.path.join(out, "base.docx"))
    raw = os.path.join(out, "broken_xml.docx")
    with zipfile.ZipFile(raw, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("word/document.xml", '<w:document xmlns:w="%s"><w:body><w:tbl><w:tr></w:tbl>' % W)
    with zipfile.ZipFile(os.path.join(out, "not_word.zip"), "w") as z:
        z.writestr("readme.txt", "nije dokument")
    # 257 MiB of blanks deflate to a few hundred KiB.
    bomb = os.path.join(out, "bomb.docx")
    with zipfile.ZipFile(bomb, "w", zipfile.ZIP_DEFLATED) as z:
        with z.open("word/document.xml", "w") as f:
            block = b" " * (1 << 20)
            for _ in range(257):
                f.write(block)
    # The same bomb with its sizes in both headers rewritten to 1000 bytes: the
    # reader must not believe them.
    data = bytearray(open(bomb, "rb").read())
    assert data[0:4] == b"PK\x03\x04"
    data[22:26] = (1000).to_bytes(4, "little")
    central = data.rindex(b"PK\x01\x02")
    data[central + 24:central + 28] = (1000).to_bytes(4, "little")
    open(os.path.join(out, "lying_bomb.docx"), "wb").write(bytes(data))


if __name__ == "__main__":
    which, out, make_docx = sys.argv[1:4]
    if which == "docx":
        docx_set(out, make_docx)
    elif which == "small":
        small_set(out)
    elif which == "odt":
        odt_set(out)
    elif which == "damaged":
        damaged_set(out, make_docx)
    else:
        sys.exit("unknown set " + which)
