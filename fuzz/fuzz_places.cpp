// The cities file's reader alone, over the 2024 clubs: any bytes either place
// clubs of the league, each once, at coordinates a map holds and with a city
// and state, or give one error naming the file.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "commands/tables.h"
#include "export/club_places.h"
#include "fuzz_util.h"
#include "io/text_reader.h"
#include "model/error.h"

using namespace zv;

namespace {

const Tournament& League2024() {
  static const std::unique_ptr<Tournament> t = [] {
    auto league = std::make_unique<Tournament>();
    PrepareSolution(*league, std::string(ZV_DATA_DIR) + "/../serie-a-2024");
    return league;
  }();
  return *t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Tournament& t = League2024();
  ClubPlaces places;
  try {
    TextReader in(std::string(reinterpret_cast<const char*>(data), size), kPlacesFile);
    places = ReadClubPlaces(t, in);
  } catch (const Error& e) {
    if (e.file() != kPlacesFile) fuzz::Fault("an error that names no cities file");
    return 0;
  }
  if (int(places.size()) != t.Teams() + 1) fuzz::Fault("places for other than the league's clubs");
  if (places[0]) fuzz::Fault("a place for club 0");
  for (const auto& p : places) {
    if (!p) continue;
    if (!std::isfinite(p->latitude) || std::fabs(p->latitude) > 90) fuzz::Fault("a latitude off the map");
    if (!std::isfinite(p->longitude) || std::fabs(p->longitude) > 180) fuzz::Fault("a longitude off the map");
    if (p->city.empty() || p->state.empty()) fuzz::Fault("a place without a city or state");
  }
  return 0;
}
