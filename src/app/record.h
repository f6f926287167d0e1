// One line of the command line's output: the step and its fields in order,
// printed either as one JSON object or as "step     Name=value ..." text, so
// that both forms always carry the same fields.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/json.h"
#include "io/encoding.h"

namespace zv::cli {

class Record {
 public:
  explicit Record(std::string step) : step_(std::move(step)) {}

  // A measure: a whole number prints as one, anything else in its shortest exact form.
  Record& Number(const char* name, double v) { return Add(name, JsonNumber(v), JsonNumber(v)); }
  template <typename Int>
  Record& Whole(const char* name, Int v) {
    return Add(name, std::to_string(v), std::to_string(v));
  }
  // Already formed as a JSON number (e.g. a fixed number of decimals).
  Record& Formatted(const char* name, const std::string& number) { return Add(name, number, number); }
  // Text in the locale's encoding (the times): as it is on a terminal, in
  // UTF-8 in JSON.
  Record& Text(const char* name, const std::string& text) {
    return Add(name, JsonString(LocaleToUtf8(text)), text);
  }
  // A value not known or not there: null in JSON, "-" as text.
  Record& Null(const char* name) { return Add(name, "null", "-"); }
  // A file name, as given or chosen.
  Record& File(const char* name, const std::string& file) { return Add(name, JsonString(file), file); }
  // File names: JSON only; the text form says it in its own words (SetText).
  Record& Files(const char* name, const std::vector<std::string>& files) {
    std::string list;
    for (const std::string& f : files) list += (list.empty() ? "" : ", ") + JsonString(f);
    return Add(name, "[" + list + "]", {});
  }
  // The text form as a whole, for a step whose line reads as a sentence.
  Record& SetText(std::string line) {
    text_ = std::move(line);
    return *this;
  }

  std::string Json() const {
    std::string line = "{\"step\": " + JsonString(step_);
    for (const Field& f : fields_) line += ", " + JsonString(f.name) + ": " + f.json;
    return line + "}";
  }
  std::string Text() const {
    if (!text_.empty()) return text_;
    std::string line = step_;
    line.resize(std::max<size_t>(line.size(), kStepWidth), ' ');
    for (const Field& f : fields_) line += " " + f.name + "=" + f.text;
    return line;
  }
  std::string Line(bool json) const { return json ? Json() : Text(); }

 private:
  static constexpr size_t kStepWidth = 8;  // the steps' names line up

  struct Field {
    std::string name, json, text;
  };
  Record& Add(const char* name, std::string json, std::string text) {
    fields_.push_back({name, std::move(json), std::move(text)});
    return *this;
  }

  std::string step_;
  std::vector<Field> fields_;
  std::string text_;
};

}  // namespace zv::cli
