/*
 * Reads each report document into a sorted map from an item's place to its section title, value
 * and document order. New items are looked up among the old ones to find added and changed items,
 * and old items missing from the new map are the removed ones. Changes pass through multimaps
 * keyed by document order, so the output follows the documents and not the map's key order.
 * ComparisonLines turns the result into printable lines.
 */
#include "report/comparison.h"

#include <map>
#include <tuple>

#include <nlohmann/json.hpp>

namespace report {

namespace {

using Json = nlohmann::ordered_json;

// An item's place: its section, its display text and how many items of the
// same text came before it in that section.
using Key = std::tuple<std::string, std::string, std::size_t>;

struct Item {
  std::string sectionTitle;
  std::string value;
  std::size_t order = 0;  // in the document, for the changes' order
};

// Anything but a JSON string, including a missing member, reads as an empty string.
std::string Text(const Json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

// The items of a document by their place; false when it is no report.
bool ReadItems(const Json& document, std::map<Key, Item>& items) {
  if (!document.is_object() || !document.contains("sections") || !document["sections"].is_array()) return false;
  std::size_t order = 0;
  for (const Json& section : document["sections"]) {
    if (!section.is_object() || !section.contains("items") || !section["items"].is_array()) return false;
    const std::string id = Text(section.value("id", Json()));
    const std::string title = Text(section.value("title", Json()));
    std::map<std::string, std::size_t> seen;
    for (const Json& item : section["items"]) {
      if (!item.is_object()) return false;
      const std::string display = Text(item.value("display", Json()));
      // seen counts each display text within a section, so the second item shown as "Monitor" gets
      // index 1. The order counter runs on across sections. An item whose key is already present
      // replaces the earlier entry.
      items[Key{id, display, seen[display]++}] = Item{title, Text(item.value("value", Json())), order++};
    }
  }
  return true;
}

}  // namespace

std::optional<Comparison> CompareReports(const std::string& before, const std::string& after, std::string& error) {
  const Json old = Json::parse(before, nullptr, false);
  if (old.is_discarded()) {
    error = "it is not JSON";
    return std::nullopt;
  }
  std::map<Key, Item> oldItems;
  if (!ReadItems(old, oldItems)) {
    error = "it is no report document (it has no sections of items)";
    return std::nullopt;
  }
  std::map<Key, Item> newItems;
  // A parse failure gives a discarded value, which ReadItems rejects as no object, so both
  // failures share this message.
  if (!ReadItems(Json::parse(after, nullptr, false), newItems)) {
    error = "the new document cannot be read";
    return std::nullopt;
  }

  Comparison comparison;
  comparison.since = Text(old.value("collected", Json()));
  // A document without a "collected" string falls back to "date"; when neither is a string, since
  // stays empty and ComparisonLines says "the earlier report".
  if (comparison.since.empty()) comparison.since = Text(old.value("date", Json()));
  if (old.contains("host") && old["host"].is_string()) comparison.host = old["host"].get<std::string>();

  // Changed and added items in the new document's order, then the removed
  // ones in the old document's.
  std::multimap<std::size_t, Change> ordered;
  for (const auto& [key, item] : newItems) {
    // The key holds the section's id, while the title shown comes from the new item, so a section
    // with the same id and a new title still matches.
    const auto [section, display, index] = key;
    const auto earlier = oldItems.find(key);
    if (earlier == oldItems.end()) {
      ordered.emplace(item.order, Change{Change::Kind::Added, section, item.sectionTitle, display, "", item.value});
    } else if (earlier->second.value != item.value) {
      ordered.emplace(item.order,
                      Change{Change::Kind::Changed, section, item.sectionTitle, display, earlier->second.value, item.value});
    }
  }
  for (const auto& [order, change] : ordered) comparison.changes.push_back(change);
  std::multimap<std::size_t, Change> removed;
  for (const auto& [key, item] : oldItems) {
    if (newItems.count(key) != 0) continue;
    const auto [section, display, index] = key;
    removed.emplace(item.order, Change{Change::Kind::Removed, section, item.sectionTitle, display, item.value, ""});
  }
  for (const auto& [order, change] : removed) comparison.changes.push_back(change);
  return comparison;
}

std::vector<std::string> ComparisonLines(const Comparison& comparison) {
  // With a host the heading reads, for example, "Changes since <time> (<host>):".
  std::string since = comparison.since.empty() ? "the earlier report" : comparison.since;
  if (comparison.host) {
    since += " (";
    since += *comparison.host;
    since += ")";
  }
  std::vector<std::string> lines;
  if (comparison.changes.empty()) {
    lines.push_back("No change since " + since);
    return lines;
  }
  lines.push_back("Changes since " + since + ":");
  for (const Change& change : comparison.changes) {
    std::string line;
    switch (change.kind) {
      case Change::Kind::Added: line = "ADDED "; break;
      case Change::Kind::Removed: line = "REMOVED "; break;
      case Change::Kind::Changed: line = "CHANGED "; break;
    }
    line += change.sectionTitle;
    line += " / ";
    line += change.display;
    line += ": ";
    if (change.kind == Change::Kind::Changed) {
      line += change.before;
      line += " -> ";
      line += change.after;
    } else {
      // Added and removed lines show the one value that exists, after or before.
      line += change.kind == Change::Kind::Added ? change.after : change.before;
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace report
