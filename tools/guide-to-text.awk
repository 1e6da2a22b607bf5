# Makes the plain text a pilot reads in Notepad (INSTALL.txt) from a guide
# in Markdown: ASCII, lines of at most 78 characters, CRLF line ends.
# Usage: awk -v version=1.0.0 -v out=INSTALL.txt -f guide-to-text.awk GUIDE.md
#
# It knows the little Markdown the pilot's guide uses, and stops with an
# error on anything else rather than guess:
#   # Title              the title, with the version after it, underlined =
#   ## Section           a heading at the left margin, underlined -
#   text lines           a paragraph, wrapped to 78 columns at its indent
#   1. item, - item      a list item; its following lines hang under its text
#   ```lang ... ```      code, 4 columns further in than its fence, as it is
#   | a | b |            a table (header row, separator row, rows): below
#   `code`, **bold**     plain words: the backticks and stars go, and no
#                        line breaks inside a code span
# A line indented in the guide is indented as far in the text, so a list
# item's second paragraph or code sits under the item's words.
#
# Tables start 2 columns in, their columns 2 apart, as wide as their widest
# cell. A table too wide for 78 columns wraps its last column under itself,
# where that leaves it 30 columns or more; else each row puts its other
# cells on one line and its last cell below them, 6 columns in, with a blank
# line between rows. A line of dashes closes the header.

BEGIN {
    width = 78
    Joiner = "\001"
    tableIndent = 2
    fail = 0
    lineCount = 0
    paragraph = ""
    inCode = 0
    tableRows = 0
    blockLine = 0
    blankDue = 0
    started = 0
    if (out == "") {
        print "guide-to-text: no output file (-v out=FILE)" > "/dev/stderr"
        fail = 1
        exit 1
    }
}

# A fault found while a block is laid out is the line's where that block
# (a paragraph, a table row) starts; any other, the line's being read.
function Error(message) { ErrorAt(blockLine ? blockLine : FNR, message) }

function ErrorAt(lineNumber, message) {
    printf "guide-to-text: %s:%d: %s\n", FILENAME, lineNumber, message > "/dev/stderr"
    fail = 1
    exit 1
}

# One line of the text; blank lines between blocks come from Blank().
function Emit(line) {
    gsub(Joiner, " ", line)
    sub(/ +$/, "", line)
    if (length(line) > width)
        Error("a line of " length(line) " characters, past " width ": " line)
    if (blankDue && started)
        text[++lineCount] = ""
    blankDue = 0
    started = 1
    text[++lineCount] = line
}

function Blank() { blankDue = 1 }

function Spaces(n,    s) {
    s = ""
    while (n-- > 0)
        s = s " "
    return s
}

function Repeat(c, n,    s) {
    s = ""
    while (n-- > 0)
        s = s c
    return s
}

function Pad(s, n) { return s Spaces(n - length(s)) }

# The words of a line as a pilot reads them: no stars, and no backticks
# round code spans, whose spaces become Joiner so that no line breaks one.
function Plain(s,    plain, at, span) {
    if (index(s, "](") || s ~ /<[A-Za-z\/]/)
        Error("a link or an HTML tag, which the text cannot show: " s)
    gsub(/\*\*/, "", s)
    if (index(s, "*") || s ~ /(^|[ (])_[^ ]/)
        Error("emphasis other than **bold**: " s)
    plain = ""
    while ((at = index(s, "`")) > 0) {
        plain = plain substr(s, 1, at - 1)
        s = substr(s, at + 1)
        if ((at = index(s, "`")) == 0)
            Error("a code span without its closing backtick")
        span = substr(s, 1, at - 1)
        gsub(/ /, Joiner, span)
        plain = plain span
        s = substr(s, at + 1)
    }
    return plain s
}

# Wraps words into lines of at most `room` characters, the first of at most
# `firstRoom`; the lines go into `lines`, and their count is returned.
function Wrap(words, firstRoom, room, lines,    count, n, i, w, line, limit) {
    n = split(words, w, / +/)
    count = 0
    line = ""
    for (i = 1; i <= n; ++i) {
        if (w[i] == "")
            continue
        limit = count == 0 ? firstRoom : room
        if (length(w[i]) > limit)
            Error("a word longer than the " limit " columns it has: " w[i])
        if (line == "")
            line = w[i]
        else if (length(line) + 1 + length(w[i]) <= limit)
            line = line " " w[i]
        else {
            lines[++count] = line
            line = w[i]
        }
    }
    if (line != "")
        lines[++count] = line
    return count
}

# A paragraph or list item: its first line at `first` columns (the marker
# included), the rest hanging at `hang`.
function EmitWrapped(words, first, hang,    lines, count, i) {
    count = Wrap(Plain(words), width - first, width - hang, lines)
    for (i = 1; i <= count; ++i)
        Emit(Spaces(i == 1 ? first : hang) lines[i])
}

function FlushParagraph() {
    if (paragraph == "")
        return
    blockLine = paragraphLine
    EmitWrapped(paragraph, paragraphFirst, paragraphHang)
    blockLine = 0
    paragraph = ""
}

function Cells(r, cells,    line, n, i, pieces) {
    line = tableLine[r]
    blockLine = tableLineNumber[r]
    if (line !~ /^\|.*\|$/)
        Error("a table row that does not start and end with |")
    line = substr(line, 2, length(line) - 2)
    n = split(line, pieces, /\|/)
    for (i = 1; i <= n; ++i) {
        cells[i] = pieces[i]
        gsub(/^ +| +$/, "", cells[i])
    }
    return n
}

function FlushTable(    r, c, n, cells, w, start, room, lines, count, i, rule, first) {
    if (tableRows == 0)
        return
    n = Cells(1, cells)
    for (c = 1; c <= n; ++c)
        cell[1, c] = Plain(cells[c])
    if (tableRows < 2 || Cells(2, cells) != n)
        Error("a table without its separator row under the header")
    for (c = 1; c <= n; ++c)
        if (cells[c] !~ /^:?-+:?$/)
            Error("a table without its separator row under the header")
    rows = 0
    for (r = 3; r <= tableRows; ++r) {
        if (Cells(r, cells) != n)
            Error("a table row with other than the header's " n " cells")
        ++rows
        for (c = 1; c <= n; ++c)
            cell[rows + 1, c] = Plain(cells[c])
    }
    for (c = 1; c <= n; ++c) {
        w[c] = 0
        for (r = 1; r <= rows + 1; ++r)
            if (length(cell[r, c]) > w[c])
                w[c] = length(cell[r, c])
    }
    start = tableIndent
    for (c = 1; c < n; ++c)
        start += w[c] + 2
    room = width - start
    Blank()
    rule = Spaces(tableIndent)
    for (c = 1; c < n; ++c)
        rule = rule Repeat("-", w[c]) "  "
    if (start + w[n] <= width || room >= 30) {
        # One line a row, the last column wrapped under itself if need be.
        rule = rule Repeat("-", w[n] < room ? w[n] : room)
        for (r = 1; r <= rows + 1; ++r) {
            blockLine = tableLineNumber[r == 1 ? 1 : r + 1]
            first = Spaces(tableIndent)
            for (c = 1; c < n; ++c)
                first = first Pad(cell[r, c], w[c] + 2)
            count = Wrap(cell[r, n], room, room, lines)
            Emit(first (count ? lines[1] : ""))
            for (i = 2; i <= count; ++i)
                Emit(Spaces(start) lines[i])
            if (r == 1)
                Emit(rule)
        }
    } else {
        # Each row as a block: its other cells on one line, its last below.
        for (r = 1; r <= rows + 1; ++r) {
            blockLine = tableLineNumber[r == 1 ? 1 : r + 1]
            if (r > 1)
                Blank()
            first = Spaces(tableIndent)
            for (c = 1; c < n; ++c)
                first = first Pad(cell[r, c], w[c] + 2)
            Emit(first)
            count = Wrap(cell[r, n], width - tableIndent - 4, width - tableIndent - 4, lines)
            for (i = 1; i <= count; ++i)
                Emit(Spaces(tableIndent + 4) lines[i])
            if (r == 1)
                Emit(rule)
        }
    }
    Blank()
    tableRows = 0
    blockLine = 0
}

{
    line = $0
    sub(/\r$/, "", line)
    if (line ~ /\t/)
        Error("a tab: indent with spaces")
    if (line ~ /[^ -~]/)
        Error("a character outside plain ASCII, which Notepad may not show")
}

inCode {
    if (line ~ /^ *```$/) {
        inCode = 0
        Blank()
        next
    }
    if (line != "" && substr(line, 1, codeFence) != Spaces(codeFence))
        Error("a code line to the left of its fence")
    Emit(Spaces(codeFence + 4) substr(line, codeFence + 1))
    next
}

/^ *$/ {
    FlushParagraph()
    FlushTable()
    Blank()
    next
}

/^\|/ {
    FlushParagraph()
    tableLine[++tableRows] = line
    tableLineNumber[tableRows] = FNR
    next
}

{ FlushTable() }

/^ *```/ {
    FlushParagraph()
    match(line, /^ */)
    codeFence = RLENGTH
    codeLineNumber = FNR
    inCode = 1
    Blank()
    next
}

/^# / {
    FlushParagraph()
    if (started)
        Error("the title is not the guide's first line")
    title = Plain(substr(line, 3)) (version == "" ? "" : " " version)
    Emit(title)
    Emit(Repeat("=", length(title)))
    Blank()
    next
}

/^## / {
    FlushParagraph()
    heading = Plain(substr(line, 4))
    Blank()
    Emit(heading)
    Emit(Repeat("-", length(heading)))
    Blank()
    next
}

/^ *#+( |$)/ { Error("a heading other than # and ##, or one not at the margin") }
/^ *>/ { Error("a quotation, which the text does not show") }
/^ *[*+] / { Error("a list item marked with * or +: mark it with -") }

/^ *([0-9]+\.|-) / {
    FlushParagraph()
    match(line, /^ */)
    paragraphFirst = RLENGTH
    match(line, /^ *([0-9]+\.|-) /)
    paragraphHang = RLENGTH
    paragraph = substr(line, paragraphFirst + 1)
    paragraphLine = FNR
    next
}

{
    if (paragraph != "") {
        sub(/^ +/, "", line)
        paragraph = paragraph " " line
        next
    }
    match(line, /^ */)
    paragraphFirst = RLENGTH
    paragraphHang = RLENGTH
    paragraph = substr(line, RLENGTH + 1)
    paragraphLine = FNR
}

END {
    if (fail)
        exit 1
    if (inCode)
        ErrorAt(codeLineNumber, "a code block that is never closed")
    FlushParagraph()
    FlushTable()
    for (i = 1; i <= lineCount; ++i)
        printf "%s\r\n", text[i] > out
    close(out)
}
