# A manual page as plain text, for where groff is not installed: the few
# macros and escapes of QORVIN's own pages (man(7): .TH .SH .SS .PP .TP .IP
# .RS .RE .EX .EE .nf .fi .br, the font macros, \f \- \e \(aq \(dq \(bu \c
# and a line continued by a backslash),
# filled to 78 columns with man's indents. Anything else is passed over.
#     awk -f man_to_text.awk PAGE
BEGIN {
  width = 78
  base = 7          # the indent of body text
  indent = base     # of the lines being filled
  first = base      # of the first of them (a tag or a bullet hangs out)
  fill = 1
  nwords = 0
  tag_next = 0      # .TP: the next text is the tag
  joined = ""       # text before a \c, waiting for its continuation
  depth = 0         # .RS nesting
  last_blank = 1
}

function emit(line) {
  sub(/ +$/, "", line)
  if (line == "" && last_blank) return
  print line
  last_blank = line == ""
}

function spaces(n,   s) {
  s = ""
  while (n-- > 0) s = s " "
  return s
}

function flush(   line, i, at, lead) {
  if (nwords == 0) return
  line = spaces(first)
  at = first
  lead = 1
  for (i = 1; i <= nwords; i++) {
    if (!lead && at + 1 + length(words[i]) > width) {
      emit(line)
      line = spaces(indent)
      at = indent
      lead = 1
    }
    if (!lead) { line = line " "; at++ }
    line = line words[i]
    at += length(words[i])
    lead = 0
  }
  emit(line)
  nwords = 0
  first = indent
}

function paragraph() {
  flush()
  emit("")
}

# The escapes, resolved; a backslash of \e stands for itself.
function plain(s) {
  gsub(/\\e/, "\001", s)
  gsub(/\\f[BIRP]/, "", s)
  gsub(/\\\(aq/, "'", s)
  gsub(/\\\(dq/, "\"", s)
  gsub(/\\\(ga/, "`", s)
  gsub(/\\\(bu/, "o", s)
  gsub(/\\\(em/, "--", s)
  gsub(/\\-/, "-", s)
  gsub(/\\&/, "", s)
  gsub(/\\ /, " ", s)
  gsub(/\001/, "\\", s)
  return s
}

# The arguments of a macro line, quotes honoured, in args[1..n].
function split_args(s,   n, c, arg, quoted, i) {
  n = 0; arg = ""; quoted = 0
  for (i = 1; i <= length(s); i++) {
    c = substr(s, i, 1)
    if (c == "\"") { quoted = !quoted; continue }
    if (c == " " && !quoted) {
      if (arg != "") args[++n] = arg
      arg = ""
      continue
    }
    arg = arg c
  }
  if (arg != "") args[++n] = arg
  return n
}

function text(s,   n, i, w) {
  if (s ~ /\\c$/) {
    joined = joined substr(s, 1, length(s) - 2)
    return
  }
  s = plain(joined s)
  joined = ""
  if (!fill) {
    emit(spaces(indent) s)
    return
  }
  n = split(s, w, / +/)
  for (i = 1; i <= n; i++) if (w[i] != "") words[++nwords] = w[i]
  if (tag_next) {
    # A tag stands on lines of its own, left of the text it tags.
    tag_next = 0
    indent -= 7
    first = indent
    flush()
    indent += 7
    first = indent
  }
}

/^\.\\"/ { next }

# A backslash at the end of a line continues it on the next.
{
  while ($0 ~ /\\$/ && $0 !~ /\\\\$/ && (getline more) > 0)
    $0 = substr($0, 1, length($0) - 1) more
}

/^\.TH / {
  split_args(substr($0, 5))
  name = plain(args[1]) "(" args[2] ")"
  date = args[3]; source = args[4]; manual = args[5]
  left = int((width - length(manual)) / 2) - length(name)
  emit(name spaces(left) manual spaces(width - length(name) * 2 - left - length(manual)) name)
  emit("")
  next
}

# A heading's words, its quotes removed.
function heading(s,   n, i, h) {
  n = split_args(s); h = ""
  for (i = 1; i <= n; i++) h = h (i > 1 ? " " : "") args[i]
  return plain(h)
}

/^\.SH/ { flush(); emit(""); indent = base; first = base; depth = 0
          emit(heading(substr($0, 5))); next }
/^\.SS/ { flush(); emit(""); indent = base; first = base
          emit("   " heading(substr($0, 5))); next }
/^\.(PP|LP|P)$/ { paragraph(); indent = base + 7 * depth; first = indent; next }
/^\.TP/ { paragraph(); indent = base + 7 * depth + 7; first = indent; tag_next = 1; next }
/^\.IP/ {
  paragraph()
  n = split_args(substr($0, 5))
  hang = n >= 2 ? args[2] + 0 : 7
  indent = base + 7 * depth + hang
  first = indent - hang
  if (n >= 1) { words[1] = plain(args[1]) spaces(hang - length(plain(args[1])) - 1); nwords = 1 }
  next
}
/^\.RS/ { flush(); depth++; indent = base + 7 * depth; first = indent; next }
/^\.RE/ { flush(); if (depth > 0) depth--; indent = base + 7 * depth; first = indent; next }
/^\.(EX|nf)$/ { flush(); fill = 0; next }
/^\.(EE|fi)$/ { fill = 1; next }
/^\.br$/ { flush(); next }

/^\.(B|I|SM|SB) / { n = split_args(substr($0, 4)); s = ""
                    for (i = 1; i <= n; i++) s = s (i > 1 ? " " : "") args[i]
                    text(s); next }
/^\.(BR|RB|IR|RI|BI|IB) / { n = split_args(substr($0, 5)); s = ""
                            for (i = 1; i <= n; i++) s = s args[i]
                            text(s); next }
/^\./ { next }   # requests of no concern to the text: .nh, .nr, ...

{ text($0) }

END {
  flush()
  emit("")
  emit(source spaces(int((width - length(date)) / 2) - length(source)) date \
       spaces(width - int((width - length(date)) / 2) - length(date) - length(name)) name)
}
