// One beam search over a team of processes. Each process holds a share of
// the partial tables, each known by its place in the whole beam (the place
// it would have in the search alone), and expands its share. The children
// are chosen over all processes as the search alone chooses them: in the
// order of score, hash, parent's place and game, equal partial tables once,
// the first `width` that can still be completed. A sample of the scores sets
// a threshold; every process sends its children at or under it, sorted, and
// every process merges them alike, so each knows the whole beam's choice
// while holding only its own partial tables; the children over the threshold
// follow only when those under it did not fill the width. A child is built
// where its parent is, and the shares are evened out when they drift apart.
#include <algorithm>
#include <cstring>
#include <limits>
#include <queue>
#include <string>
#include <vector>

#include "solver/search/beam/search.h"

namespace zv::beam {

namespace {

// A child on the wire: what ranks it and its parent's place.
struct Wire {
  double score = 0;
  uint64_t hash = 0;
  uint32_t parent = 0;
  Game game;
  uint16_t pad = 0;
};

// A partial table on the wire, with its place.
struct Placed {
  uint32_t place = 0;
  uint32_t pad = 0;
  State state;
};

// The link of a child this process built, by its place.
struct PlacedLink {
  uint32_t place = 0;
  uint32_t parent = 0;
  Game game;
};

bool WireBetter(const Wire& a, const Wire& b) {
  if (a.score != b.score) return a.score < b.score;
  if (a.hash != b.hash) return a.hash < b.hash;
  if (a.parent != b.parent) return a.parent < b.parent;
  if (a.game.host != b.game.host) return a.game.host < b.game.host;
  return a.game.guest < b.game.guest;
}

template <typename T>
std::string ToBytes(const T* data, size_t n) {
  return std::string(reinterpret_cast<const char*>(data), n * sizeof(T));
}
template <typename T>
std::vector<T> FromBytes(const std::string& s) {
  std::vector<T> v(s.size() / sizeof(T));
  if (!v.empty()) std::memcpy(static_cast<void*>(v.data()), s.data(), v.size() * sizeof(T));
  return v;
}

constexpr size_t kSamples = 4096;  // scores sampled over the whole team per step

// The score at or under which about `want` of the children lie, from the
// processes' samples (each weighed by its children per sample).
double Threshold(const std::vector<std::string>& gathered, uint64_t want) {
  std::vector<std::pair<double, double>> weighed;
  for (const std::string& g : gathered) {
    uint64_t count = 0;
    std::memcpy(&count, g.data(), sizeof count);
    const std::vector<double> sample = FromBytes<double>(g.substr(sizeof count));
    if (sample.empty()) continue;
    const double w = double(count) / double(sample.size());
    for (const double s : sample) weighed.emplace_back(s, w);
  }
  std::sort(weighed.begin(), weighed.end());
  double sum = 0;
  for (const auto& [score, w] : weighed) {
    sum += w;
    if (sum >= double(want)) return score;
  }
  return std::numeric_limits<double>::infinity();
}

}  // namespace

Found SearchTogether(const Shape& shape, uint64_t width, double noise, bool shuffle, uint64_t salt, int64_t cutoff,
                     Pool& pool, Control& control, Team& team) {
  width = std::min<uint64_t>(width, uint64_t(1) << 40);
  const int me = team.Rank(), size = team.Size();
  // The share held here, by place in the whole beam (ascending).
  std::vector<State> layer, next;
  std::vector<uint32_t> place, nextPlace;
  if (me == 0) layer.push_back(Root(shape)), place.push_back(0);
  std::vector<std::vector<PlacedLink>> links(size_t(shape.steps));
  std::vector<Candidate> mine;
  std::vector<State> built;
  HashSet seen;
  bool whole = true;
  uint8_t order[kMaxBeamClubs];
  ClubOrder(shape, shuffle, salt, order);
  control.width = width, control.steps = shape.steps;
  for (int step = 0; step < shape.steps; ++step) {
    control.step = step + 1;
    if (control.StopTogether()) return {};
    const bool last = step + 1 == shape.steps;
    const size_t blocks = (layer.size() + kBlock - 1) / kBlock;
    std::vector<std::vector<Candidate>> parts(blocks);
    pool.Run(blocks, [&](size_t b) {
      const size_t end = std::min(layer.size(), (b + 1) * kBlock);
      for (size_t p = b * kBlock; p < end; ++p) Expand(shape, layer[p], place[p], noise, salt, cutoff, parts[b], order);
    });
    mine.clear();
    for (const auto& part : parts) mine.insert(mine.end(), part.begin(), part.end());
    parts.clear();

    // How many children each process has, and a sample of their scores.
    const uint64_t count = mine.size();
    std::string note = ToBytes(&count, 1);
    {
      const size_t take = std::min<size_t>(mine.size(), std::max<size_t>(16, kSamples / size_t(size)));
      std::vector<double> sample;
      for (size_t i = 0; i < take; ++i) sample.push_back(mine[i * mine.size() / take].score);
      note += ToBytes(sample.data(), sample.size());
    }
    const std::vector<std::string> notes = team.AllGather(note);
    std::vector<uint64_t> counts(size_t(size), 0);
    uint64_t total = 0;
    for (int r = 0; r < size; ++r) {
      std::memcpy(&counts[size_t(r)], notes[size_t(r)].data(), sizeof(uint64_t));
      total += counts[size_t(r)];
    }
    control.children += total;
    const double threshold = total > 4 * width + 4096 ? Threshold(notes, 2 * width) : std::numeric_limits<double>::infinity();

    // Under the threshold first, then (when the width is not full) the rest.
    nextPlace.clear();
    next.clear();
    std::vector<PlacedLink>& kept = links[size_t(step)];
    seen.Clear(std::min<size_t>(total, size_t(width) + size_t(width) / 4 + 16));
    uint64_t keptCount = 0, examined = 0;
    std::vector<uint64_t> keptBy(size_t(size), 0);
    bool full = false;
    for (int round = 0; round < 2 && !full && examined < total; ++round) {
      std::vector<Wire> send;
      for (const Candidate& k : mine)
        if ((k.score <= threshold) == (round == 0)) send.push_back({k.score, k.hash, k.parent, k.game, 0});
      std::sort(send.begin(), send.end(), WireBetter);
      const std::vector<std::string> got = team.AllGather(ToBytes(send.data(), send.size()));
      send.clear();
      // Every process merges the sorted lists alike.
      std::vector<std::vector<Wire>> lists(static_cast<size_t>(size));
      size_t all = 0;
      for (int r = 0; r < size; ++r) lists[size_t(r)] = FromBytes<Wire>(got[size_t(r)]), all += lists[size_t(r)].size();
      std::vector<Wire> merged;
      std::vector<uint16_t> from;
      merged.reserve(all), from.reserve(all);
      {
        using Head = std::pair<size_t, int>;  // index in its list, list
        auto worse = [&](const Head& a, const Head& b) {
          return WireBetter(lists[size_t(b.second)][b.first], lists[size_t(a.second)][a.first]);
        };
        std::priority_queue<Head, std::vector<Head>, decltype(worse)> heads(worse);
        for (int r = 0; r < size; ++r)
          if (!lists[size_t(r)].empty()) heads.push({0, r});
        while (!heads.empty()) {
          const Head h = heads.top();
          heads.pop();
          merged.push_back(lists[size_t(h.second)][h.first]);
          from.push_back(uint16_t(h.second));
          if (h.first + 1 < lists[size_t(h.second)].size()) heads.push({h.first + 1, h.second});
        }
      }
      lists.clear();
      // In chunks, as the search alone takes them: the unseen ones built where
      // their parents are, then kept in order while the width lasts.
      size_t at = 0;
      while (keptCount < width && at < merged.size()) {
        const size_t need = size_t(width - keptCount);
        const size_t take = std::min(merged.size() - at, need + need / 4 + 16);
        std::vector<size_t> picks, own;
        for (size_t i = at; i < at + take; ++i)
          if (seen.Insert(merged[i].hash)) {
            if (from[i] == me) own.push_back(picks.size());
            picks.push_back(i);
          }
        built.resize(own.size());
        std::string ok(own.size(), '\0');
        pool.Run((own.size() + kBlock - 1) / kBlock, [&](size_t b) {
          const size_t stopAt = std::min(own.size(), (b + 1) * kBlock);
          for (size_t j = b * kBlock; j < stopAt; ++j) {
            const Wire& w = merged[picks[own[j]]];
            const size_t parent = size_t(std::lower_bound(place.begin(), place.end(), w.parent) - place.begin());
            ok[j] = Apply(shape, layer[parent], w.game, last, built[j]) ? 1 : 0;
          }
        });
        const std::vector<std::string> oks = team.AllGather(ok);
        std::vector<size_t> cursor(size_t(size), 0);
        size_t ownAt = 0;
        for (const size_t i : picks) {
          const int r = from[i];
          const bool good = oks[size_t(r)][cursor[size_t(r)]++] != 0;
          const bool here = r == me;
          const size_t j = here ? ownAt++ : 0;
          if (!good) continue;
          if (keptCount == width) {
            whole = false;
            break;
          }
          ++keptBy[size_t(r)];
          if (here) {
            next.push_back(built[j]);
            nextPlace.push_back(uint32_t(keptCount));
            kept.push_back({uint32_t(keptCount), merged[i].parent, merged[i].game});
          }
          ++keptCount;
        }
        at += take;
        examined += take;
      }
      full = keptCount >= width;
    }
    whole = whole && examined >= total;
    if (keptCount == 0) {
      Found none;
      none.whole = whole;
      return none;
    }

    // The shares evened out when one grew well past the others: the
    // surplus (the last places held) goes to the processes short of theirs.
    const uint64_t even = keptCount / uint64_t(size);
    const uint64_t most = *std::max_element(keptBy.begin(), keptBy.end());
    if (most > even + even / 10 + 64) {
      std::vector<uint64_t> target(static_cast<size_t>(size));
      for (int r = 0; r < size; ++r) target[size_t(r)] = even + (uint64_t(r) < keptCount % uint64_t(size) ? 1 : 0);
      std::vector<Placed> give;
      if (keptBy[size_t(me)] > target[size_t(me)]) {
        const size_t keep = size_t(target[size_t(me)]);
        for (size_t i = keep; i < next.size(); ++i) give.push_back({nextPlace[i], 0, next[i]});
        next.resize(keep), nextPlace.resize(keep);
      }
      const std::vector<std::string> given = team.AllGather(ToBytes(give.data(), give.size()));
      give.clear();
      // The surplus in rank order fills the shortfalls in rank order.
      uint64_t skip = 0;
      for (int r = 0; r < me; ++r)
        if (keptBy[size_t(r)] < target[size_t(r)]) skip += target[size_t(r)] - keptBy[size_t(r)];
      const uint64_t mineShort = keptBy[size_t(me)] < target[size_t(me)] ? target[size_t(me)] - keptBy[size_t(me)] : 0;
      std::vector<Placed> taken;
      uint64_t seenSurplus = 0;
      for (int r = 0; r < size && taken.size() < mineShort; ++r) {
        const std::vector<Placed> offered = FromBytes<Placed>(given[size_t(r)]);
        for (const Placed& p : offered) {
          if (seenSurplus++ < skip) continue;
          if (taken.size() == mineShort) break;
          taken.push_back(p);
        }
      }
      if (!taken.empty()) {
        std::sort(taken.begin(), taken.end(), [](const Placed& a, const Placed& b) { return a.place < b.place; });
        std::vector<State> merged;
        std::vector<uint32_t> mergedPlace;
        merged.reserve(next.size() + taken.size()), mergedPlace.reserve(next.size() + taken.size());
        size_t a = 0, b = 0;
        while (a < next.size() || b < taken.size()) {
          if (b == taken.size() || (a < next.size() && nextPlace[a] < taken[b].place)) {
            merged.push_back(next[a]), mergedPlace.push_back(nextPlace[a]), ++a;
          } else {
            merged.push_back(taken[b].state), mergedPlace.push_back(taken[b].place), ++b;
          }
        }
        next.swap(merged), nextPlace.swap(mergedPlace);
      }
    }
    layer.swap(next);
    place.swap(nextPlace);
  }

  // The best complete table over the team (the lowest place among equals),
  // then its games, step by step back from whichever process built each.
  struct Best {
    int64_t km = kNoKm;
    uint32_t place = 0;
    uint32_t pad = 0;
  } best;
  for (size_t i = 0; i < layer.size(); ++i)
    if (layer[i].km + layer[i].bound < best.km) best = {layer[i].km + layer[i].bound, place[i], 0};
  for (const std::string& g : team.AllGather(ToBytes(&best, 1))) {
    Best b;
    std::memcpy(&b, g.data(), sizeof b);
    if (b.km < best.km || (b.km == best.km && b.place < best.place)) best = b;
  }
  Found f;
  f.whole = whole;
  f.km = best.km;
  f.games.resize(size_t(shape.steps));
  uint32_t at = best.place;
  for (int step = shape.steps - 1; step >= 0; --step) {
    const std::vector<PlacedLink>& ls = links[size_t(step)];
    const auto it = std::lower_bound(ls.begin(), ls.end(), at,
                                     [](const PlacedLink& l, uint32_t p) { return l.place < p; });
    std::string mineLink;
    if (it != ls.end() && it->place == at) mineLink = ToBytes(&*it, 1);
    for (const std::string& g : team.AllGather(mineLink))
      if (!g.empty()) {
        PlacedLink l;
        std::memcpy(&l, g.data(), sizeof l);
        f.games[size_t(step)] = l.game;
        at = l.parent;
      }
  }
  return f;
}

}  // namespace zv::beam
