// Reader of the cities file: each line checked as it comes, names matched as
// the rules file matches them, coordinates in the degrees a map can hold.
#include "export/club_places.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>

#include "io/encoding.h"
#include "io/file_error.h"
#include "io/line_fields.h"
#include "model/error.h"

namespace zv {

namespace {

// A cities file has a line a club and a few comments; more is no such file.
constexpr uint64_t kMaxPlacesBytes = 256 * 1024;

double Degrees(const std::string& field, double limit, MessageId notDegrees, int line, const std::string& file) {
  double value = 0;
  const char* end = field.data() + field.size();
  const auto [ptr, ec] = std::from_chars(field.data(), end, value, std::chars_format::fixed);
  // Written so that NaN, for which every comparison is false, is refused too.
  if (field.empty() || ec != std::errc() || ptr != end || !(value >= -limit && value <= limit))
    throw Error(Message(MessageId::AtLine, line, Message(notDegrees, ShownExcerpt(field), int(limit), int(limit))),
                file, line);
  return value;
}

}  // namespace

ClubPlaces ReadClubPlaces(const Tournament& t, TextReader& in) {
  in.LimitReading(kMaxPlacesBytes);
  ClubPlaces places(size_t(t.Teams()) + 1);
  std::vector<int> given(size_t(t.Teams()) + 1, 0);
  int number = 0;
  while (!in.Eof()) {
    const std::vector<std::string> f = LineFields(++number, in.ReadLine(), in.name());
    if (f.empty()) continue;
    const auto fail = [&](const Message& message) {
      throw Error(Message(MessageId::AtLine, number, message), in.name(), number);
    };
    if (f.size() != 5) fail(Message(MessageId::Expected, "CLUBE; CIDADE; UF; LATITUDE; LONGITUDE"));
    // As the rules file: the name as it is first, then a UTF-8 name in Windows-1252.
    int club = 0;
    std::string cp1252;
    const bool converted = HasHighByte(f[0]) && Utf8ToCp1252(f[0], &cp1252);
    for (int i = 1; i <= t.Teams() && club == 0; ++i)
      if (!f[0].empty() && (t.TeamNames[i] == f[0] || (converted && t.TeamNames[i] == cp1252))) club = i;
    if (club == 0) fail(Message(MessageId::NoClubNamed, ShownExcerpt(f[0])));
    if (given[size_t(club)])
      fail(Message(MessageId::AlreadyPlaced, ShownExcerpt(f[0]), given[size_t(club)]));
    if (f[1].empty() || f[2].empty()) fail(Message(MessageId::CityOrStateEmpty));
    const double latitude = Degrees(f[3], 90, MessageId::LatitudeNotDegrees, number, in.name());
    const double longitude = Degrees(f[4], 180, MessageId::LongitudeNotDegrees, number, in.name());
    places[size_t(club)] = Place{latitude, longitude, ShownField(f[1]), ShownField(f[2])};
    given[size_t(club)] = number;
  }
  return places;
}

ClubPlaces LoadClubPlaces(const Tournament& t, const std::string& dir) {
  if (Has2002Facts(t.league)) {
    ClubPlaces places(size_t(t.Teams()) + 1);
    for (int c = 1; c <= t.Teams(); ++c) places[size_t(c)] = ClubPlace(t.TeamNames[c]);
    return places;
  }
  const std::string path = FolderFile(dir, kPlacesFile);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 && errno == ENOENT) return ClubPlaces(size_t(t.Teams()) + 1);
  TextReader in = TextReader::Open(path);
  return ReadClubPlaces(t, in);
}

}  // namespace zv
