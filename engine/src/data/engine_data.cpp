/*
 * Turns text into two lookup tables of font families and answers queries on them. load() reads the
 * file and passes its contents to parse(), which takes one line at a time and gives up at the
 * first bad one, so a caller gets either complete tables or none. After that the lookups only
 * search the maps.
 */
#include "engine/src/data/engine_data.h"

#include "engine/src/base/file.h"

namespace engine {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Returned by lookups that miss: they return references, so the empty list must outlive the call.
const std::vector<std::string> kNone;

}  // namespace

std::optional<EngineData> EngineData::load(const std::string& utf8Path, std::string* error) {
  std::optional<std::string> text = readFile(utf8Path);
  if (!text) {
    if (error) *error = "cannot read " + utf8Path;
    return std::nullopt;
  }
  std::optional<EngineData> data = parse(*text, error);
  if (!data && error) *error = utf8Path + ": " + *error;
  return data;
}

std::optional<EngineData> EngineData::parse(std::string_view text, std::string* error) {
  EngineData data;
  bool sawHeader = false;
  int lineNumber = 0;
  auto fail = [&](const std::string& why) -> std::optional<EngineData> {
    if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
    return std::nullopt;
  };
  while (!text.empty()) {
    size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // The last line may lack a newline; npos + 1 would wrap to 0, remove nothing and loop forever.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    ++lineNumber;
    // Cut before trimming, so a line with only a comment becomes empty and is skipped, though
    // still counted.
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = trim(line);
    if (line.empty()) continue;
    if (!sawHeader) {
      if (line != "engine-data 1") return fail("not an engine data file, or another version");
      sawHeader = true;
      continue;
    }
    size_t space = line.find(' ');
    size_t colon = line.find(':');
    if (space == std::string_view::npos || colon == std::string_view::npos || colon < space) {
      return fail("expected '<kind> <name>: <list>'");
    }
    std::string_view kind = line.substr(0, space);
    std::string name(trim(line.substr(space + 1, colon - space - 1)));
    std::vector<std::string> list;
    std::string_view rest = line.substr(colon + 1);
    // A doubled or trailing comma, or nothing after the colon, gives an empty item and fails, so a
    // stored list has at least one name.
    while (true) {
      size_t comma = rest.find(',');
      std::string_view item = trim(rest.substr(0, comma));
      if (item.empty()) return fail("empty family name");
      list.emplace_back(item);
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    if (name.empty()) return fail("missing name");
    auto* table = kind == "family"     ? &data._families
                  : kind == "fallback" ? &data._fallbacks
                                       : nullptr;
    if (!table) return fail("unknown entry '" + std::string(kind) + "'");
    // emplace() keeps the first entry and reports the second; the same name may still appear once
    // in each table.
    if (!table->emplace(std::move(name), std::move(list)).second) return fail("repeated entry");
  }
  if (!sawHeader) {
    lineNumber = 0;
    return fail("empty file");
  }
  return data;
}

const std::vector<std::string>& EngineData::familyList(std::string_view generic) const {
  auto it = _families.find(generic);
  return it == _families.end() ? kNone : it->second;
}

const std::vector<std::string>& EngineData::fallbackList(std::string_view key) const {
  auto it = _fallbacks.find(key);
  return it == _fallbacks.end() ? kNone : it->second;
}

}  // namespace engine
