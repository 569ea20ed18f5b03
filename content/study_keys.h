// Internal to quizdeck (not installed): the facts of the study file formats
// that the readers work by — line and field sizes and the key tables — in
// one place, so that the host tools that check study data (studycheck) hold
// a file against the very numbers and keys the readers use.
//
// Everything here is constexpr with internal linkage: including it defines
// no symbol, and the readers stay free of the C++ runtime.
#ifndef CONTENT_STUDY_KEYS_H
#define CONTENT_STUDY_KEYS_H

#include "content/quizdeck.h"
#include "content/record_text.h"

#include <cstddef>

namespace quizdeck {

// Word pages: the n-th value line of a record carries the n-th key; a
// record is added when it has all eight.
constexpr RecordKey<wp_page> kPageKeys[] = {
    keyed<&wp_page::query>("query="), keyed<&wp_page::path>("path="),
    keyed<&wp_page::pic1>("pic1="),   keyed<&wp_page::pic2>("pic2="),
    keyed<&wp_page::pic3>("pic3="),   keyed<&wp_page::pic4>("pic4="),
    keyed<&wp_page::ans>("ans="),     keyed<&wp_page::timeout>("timeout="),
};
constexpr std::size_t kPageKeyCount = sizeof kPageKeys / sizeof kPageKeys[0];

// Key=value chapter indexes: a record is added once it has its "space=" and
// "title=" lines.
constexpr RecordKey<wp_chapter> kChapterKeys[] = {
    keyed<&wp_chapter::space>("space="),
    keyed<&wp_chapter::title>("title="),
    keyed<&wp_chapter::path>("path="),
    keyed<&wp_chapter::file>("file="),
};
constexpr std::size_t kChapterKeyCount = sizeof kChapterKeys / sizeof kChapterKeys[0];
constexpr std::size_t kChapterValuesNeeded = 2;

// Tab-separated chapter indexes: the bytes of an index text that are
// converted (the LF before it and its TAB included), and the title's field.
constexpr std::size_t kIndexTextBytes = 15;
constexpr std::size_t kTsvTitleBytes = sizeof(wp_chapter::title) - 1;

} // namespace quizdeck

#endif // CONTENT_STUDY_KEYS_H
