// Checks the shipped input files in data/ byte by byte, without the program's own readers,
// so that a broken regeneration or a line-end conversion on checkout is caught.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kClubs = 26;
constexpr int kPairs = kClubs * (kClubs - 1) / 2;
constexpr int kRounds = 29;
constexpr int kTimesLines = kClubs + 1 + kPairs;
constexpr double kEarthRadiusKm = 6371.0;
constexpr double kPi = 3.14159265358979323846;

std::string readBytes(const std::string& name) {
  const std::string path = std::string(ZV_DATA_DIR) + "/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) ADD_FAILURE() << "cannot open " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Splits on CR LF and fails on a missing final line end or a stray CR or LF.
std::vector<std::string> crlfLines(const std::string& bytes, const std::string& name) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << name << ": last line has no CR LF";
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].find_first_of("\r\n"), std::string::npos) << name << ": stray CR or LF in line " << i + 1;
  return lines;
}

bool isNumber(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

struct Shipped {
  std::vector<std::string> names;
  std::vector<int> distances;  // upper triangle, row order
  int distance(const std::string& a, const std::string& b) const {
    int i = -1, j = -1;
    for (int t = 0; t < kClubs; ++t) {
      if (names[t] == a) i = t;
      if (names[t] == b) j = t;
    }
    if (i < 0 || j < 0 || i == j) {
      ADD_FAILURE() << "no pair " << a << " / " << b;
      return -1;
    }
    if (i > j) std::swap(i, j);
    const int row = i * kClubs - i * (i + 1) / 2;  // pairs in rows before row i
    return distances[row + (j - i - 1)];
  }
};

Shipped readTimes() {
  const auto lines = crlfLines(readBytes("times.txt"), "times.txt");
  Shipped s;
  EXPECT_EQ(static_cast<int>(lines.size()), kTimesLines);
  if (static_cast<int>(lines.size()) != kTimesLines) return s;
  s.names.assign(lines.begin(), lines.begin() + kClubs);
  EXPECT_TRUE(lines[kClubs].empty()) << "no empty line after the names";
  for (int k = kClubs + 1; k < kTimesLines; ++k) {
    EXPECT_TRUE(isNumber(lines[k])) << "times.txt line " << k + 1 << ": '" << lines[k] << "'";
    s.distances.push_back(isNumber(lines[k]) ? std::stoi(lines[k]) : -1);
  }
  return s;
}

double haversineKm(double lat1, double lon1, double lat2, double lon2) {
  const double rad = kPi / 180.0;
  const double dLat = (lat2 - lat1) * rad, dLon = (lon2 - lon1) * rad;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2 * kEarthRadiusKm * std::asin(std::sqrt(h));
}

TEST(ShippedData, FilesHaveTheExpectedShape) {
  const Shipped times = readTimes();
  ASSERT_EQ(static_cast<int>(times.names.size()), kClubs);
  const std::set<std::string> clubs(times.names.begin(), times.names.end());
  EXPECT_EQ(static_cast<int>(clubs.size()), kClubs) << "duplicate club name";
  for (const auto& n : times.names) {
    EXPECT_FALSE(n.empty());
    EXPECT_NE(n.front(), ' ') << n;
    EXPECT_NE(n.back(), ' ') << n;
  }
  EXPECT_EQ(times.names[12], "Gr\xEAmio") << "names must be single-byte Windows-1252";

  const auto stadiums = crlfLines(readBytes("Estadios.txt"), "Estadios.txt");
  EXPECT_EQ(static_cast<int>(stadiums.size()), kClubs);
  for (const auto& s : stadiums) EXPECT_FALSE(s.empty());

  const auto table = crlfLines(readBytes("Campeonato_2002.txt"), "Campeonato_2002.txt");
  std::vector<std::vector<std::string>> blocks(1);
  for (const auto& line : table) {
    if (line.empty())
      blocks.emplace_back();
    else
      blocks.back().push_back(line);
  }
  ASSERT_EQ(static_cast<int>(blocks.size()), kRounds);
  std::set<std::pair<std::string, std::string>> pairs;
  int games = 0;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const auto& block = blocks[b];
    EXPECT_FALSE(block.empty()) << "round " << b + 1 << " is empty";
    EXPECT_EQ(block.size() % 2, 0u) << "round " << b + 1 << " has an odd number of lines";
    const std::set<std::string> inRound(block.begin(), block.end());
    EXPECT_EQ(inRound.size(), block.size()) << "a club plays twice in round " << b + 1;
    for (std::size_t g = 0; g + 1 < block.size(); g += 2) {
      const std::string& host = block[g];
      const std::string& guest = block[g + 1];
      EXPECT_TRUE(clubs.count(host)) << "unknown host '" << host << "'";
      EXPECT_TRUE(clubs.count(guest)) << "unknown guest '" << guest << "'";
      EXPECT_TRUE(pairs.insert(std::minmax(host, guest)).second) << host << " - " << guest << " twice";
      ++games;
    }
  }
  EXPECT_EQ(games, kPairs);
  EXPECT_EQ(static_cast<int>(pairs.size()), kPairs);  // with 26 known names: every pair once
}

TEST(ShippedData, DistancesAreBetweenHomeStateCapitals) {
  struct Case {
    const char* a;
    const char* b;
    double latA, lonA, latB, lonB;  // capitals of the two home states; all zero for the same state
  };
  constexpr double kSameState = 0.0;
  const Case cases[] = {
      {"Internacional", "Juventude", kSameState, kSameState, kSameState, kSameState},        // RS, other city
      {"Santos", "Ponte Preta", kSameState, kSameState, kSameState, kSameState},             // SP
      {"Flamengo", "Vasco", kSameState, kSameState, kSameState, kSameState},                 // RJ
      {"Atl\xE9tico-MG", "Cruzeiro", kSameState, kSameState, kSameState, kSameState},        // MG
      {"Gr\xEAmio", "Paysandu", -30.0318, -51.2065, -1.4558, -48.5039},                      // Porto Alegre - Belém
      {"Atl\xE9tico-MG", "Bahia", -19.9102, -43.9266, -12.9831, -38.4928},                   // Belo Horizonte - Salvador
      {"Gama", "Goi\xE1s", -15.7795, -47.9297, -16.6809, -49.2533},                          // Brasília - Goiânia
      {"Figueirense", "S\xE3o Paulo", -27.5945, -48.5477, -23.5329, -46.6395},               // Florianópolis - São Paulo
      {"Paran\xE1", "Fluminense", -25.4297, -49.2719, -22.9028, -43.2078},                   // Curitiba - Rio
  };
  const Shipped times = readTimes();
  ASSERT_EQ(static_cast<int>(times.distances.size()), kPairs);
  for (int d : times.distances) EXPECT_GE(d, 0);
  for (const Case& c : cases) {
    const long expected = std::lround(haversineKm(c.latA, c.lonA, c.latB, c.lonB));
    EXPECT_EQ(times.distance(c.a, c.b), expected) << c.a << " - " << c.b;
  }
}

}  // namespace
