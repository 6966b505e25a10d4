// Lines of the text report fitted to 79 columns, so that a console that
// wraps at its 80th column shows no blank row after a full line: a line too
// long is broken at blanks onto continuation lines indented as the caller
// says. A host path is never broken: marked by HostWord, it moves whole to
// the next line and, longer than a line, stands alone on a line of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

constexpr std::size_t kReportColumns = 79;

// The visible text of a host path (see escape.h) made one unbreakable word:
// its blanks are kept but not broken at.
std::string HostWord(std::string_view visible);
// The same made in place: the visible text appended after BeginHostWord
// becomes the word at EndHostWord, given what BeginHostWord gave.
std::size_t BeginHostWord(std::string& out);
void EndHostWord(std::string& out, std::size_t begin);
// A few words kept on one line, "origin not in SETUP.FD": they move whole
// to the next line rather than being broken at their blanks.
std::string KeptWhole(std::string_view text);
void AppendKeptWhole(std::string& out, std::string_view text);
// A short remark in parentheses, "(can be written)", kept on one line.
std::string Aside(std::string_view text);
void AppendAside(std::string& out, std::string_view text);

// The line, or its pieces, each ending in a newline; the marks of HostWord
// become plain blanks again.
std::string WrapLine(std::string_view text, std::size_t continuation_indent);
// The same, appended to `out`.
void WrapLineInto(std::string& out, std::string_view text, std::size_t continuation_indent);
