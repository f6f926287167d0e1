// One beam search over a team of processes, choosing the children the
// search alone chooses. Alone, the children are taken in the order of
// score, hash, parent's place and game; equal partial tables (one hash) once;
// the first `width` that can still be completed. The kept partial tables of
// a step have distinct hashes, so their places are the order of their
// (score, hash): a child here names its parent by that pair, and no process
// needs to know any place. Whether a child can be completed depends only on
// what its hash covers, so the children are built (and those that cannot be
// completed dropped) before the equal ones are told apart, which the search
// alone does after: the same children stay, unless two different partial
// tables share a 64-bit hash.
//
// A step: each process expands the partial tables it holds; a sample of the
// scores (with rank 0's word to stop) sets thresholds; the children under
// the first are built where their parents are, and those that can be
// completed go to the process that owns their hash (hash modulo the
// processes), which keeps the first of equal ones and offers its best;
// every process sees every owner's offer and takes the same first `width`,
// each keeping the ones it built. The children over the threshold follow
// only while the width is not full. The shares are evened out when they
// drift apart. Four exchanges a step: the sample, the children to their
// owners, the offers, and the evening out when needed.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "solver/search/beam/search.h"

namespace zv::beam {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A child on the wire: what ranks it, its parent (by its own score and hash)
// and its game.
struct Wire {
  double score = 0;
  uint64_t hash = 0;
  double parentScore = 0;
  uint64_t parentHash = 0;
  Game game;
  uint16_t from = 0;  // the process that built it
  uint32_t at = 0;    // where it keeps it
};

// The search alone ranks by parent's place; the places are the parents'
// order by (score, hash).
bool WireBetter(const Wire& a, const Wire& b) {
  if (a.score != b.score) return a.score < b.score;
  if (a.hash != b.hash) return a.hash < b.hash;
  if (a.parentScore != b.parentScore) return a.parentScore < b.parentScore;
  if (a.parentHash != b.parentHash) return a.parentHash < b.parentHash;
  if (a.game.host != b.game.host) return a.game.host < b.game.host;
  return a.game.guest < b.game.guest;
}

// A kept child's place in the order of the whole layer.
struct Key {
  double score = 0;
  uint64_t hash = 0;
};
bool KeyLess(const Key& a, const Key& b) { return a.score != b.score ? a.score < b.score : a.hash < b.hash; }
Key KeyOf(const Wire& w) { return {w.score, w.hash}; }

// A partial table on the wire, with its place.
struct Placed {
  Key key;
  State state;
};

// The link of a child this process built.
struct HashLink {
  uint64_t hash = 0;
  uint64_t parentHash = 0;
  Game game;
};

template <typename T>
std::string ToBytes(const T* data, size_t n) {
  return std::string(reinterpret_cast<const char*>(data), n * sizeof(T));
}
template <typename T>
std::vector<T> FromBytes(const std::string& s, size_t from = 0) {
  std::vector<T> v((s.size() - std::min(s.size(), from)) / sizeof(T));
  if (!v.empty()) std::memcpy(static_cast<void*>(v.data()), s.data() + from, v.size() * sizeof(T));
  return v;
}
template <typename T>
T FirstOf(const std::string& s) {
  T v{};
  if (s.size() >= sizeof(T)) std::memcpy(&v, s.data(), sizeof(T));
  return v;
}

constexpr size_t kSamples = 512;  // scores sampled over the whole team per step
constexpr size_t kSamplesEach = 120;  // at most, so that a process's note stays under a kilobyte (one exchange)

// The thresholds of the rounds, from the processes' samples of the scores
// (each sample weighed by its process's children per sample): the first
// with about 1.125 times the width at or under it (equal children and those
// that cannot be completed drop out, about a tenth at 16 clubs); each next
// one with as many more as the width still open needs at the share of the
// last round's children that were kept; the last one every child.
class Thresholds {
 public:
  Thresholds(const std::vector<std::string>& notes, uint64_t total) : total_(double(total)) {
    for (const std::string& g : notes) {
      const uint64_t count = FirstOf<uint64_t>(g);
      const std::vector<double> sample = FromBytes<double>(g, sizeof(uint64_t) + 1);  // after the count and the stop
      for (const double s : sample) weighed_.emplace_back(s, double(count) / double(sample.size()));
    }
    std::sort(weighed_.begin(), weighed_.end());
  }
  // The score with about `want` children at or under it; kInf for all.
  double At(double want) const {
    if (total_ <= want + want / 2 + 4096) return kInf;
    double sum = 0;
    for (const auto& [score, w] : weighed_) {
      sum += w;
      if (sum >= want) return score;
    }
    return kInf;
  }
  // About how many children are at or under the score.
  double Under(double score) const {
    if (score == kInf) return total_;
    double sum = 0;
    for (const auto& [s, w] : weighed_) {
      if (s > score) break;
      sum += w;
    }
    return sum;
  }

 private:
  double total_;
  std::vector<std::pair<double, double>> weighed_;
};

// The shares evened out when one grew well past the others: the surplus
// (the last ones held) goes to the processes short of theirs, in rank order.
void Rebalance(std::vector<State>& layer, std::vector<double>& layerScore, std::vector<uint64_t> holds, Team& team) {
  const int me = team.Rank(), size = team.Size();
  uint64_t sum = 0;
  for (const uint64_t h : holds) sum += h;
  const uint64_t even = sum / uint64_t(size);
  const uint64_t most = *std::max_element(holds.begin(), holds.end());
  if (most <= even + even / 50 + 16) return;
  std::vector<uint64_t> target(static_cast<size_t>(size));
  for (int r = 0; r < size; ++r) target[size_t(r)] = even + (uint64_t(r) < sum % uint64_t(size) ? 1 : 0);
  // Who gives how many to whom, the same on every process.
  std::vector<std::vector<uint64_t>> moves(static_cast<size_t>(size), std::vector<uint64_t>(size_t(size), 0));
  int taker = 0;
  for (int giver = 0; giver < size; ++giver) {
    uint64_t surplus = holds[size_t(giver)] > target[size_t(giver)] ? holds[size_t(giver)] - target[size_t(giver)] : 0;
    while (surplus > 0) {
      while (holds[size_t(taker)] >= target[size_t(taker)]) ++taker;
      const uint64_t n = std::min(surplus, target[size_t(taker)] - holds[size_t(taker)]);
      moves[size_t(giver)][size_t(taker)] += n;
      holds[size_t(taker)] += n, holds[size_t(giver)] -= n;
      surplus -= n;
    }
  }
  std::vector<std::string> give(static_cast<size_t>(size));
  size_t keep = layer.size();
  for (int r = 0; r < size; ++r) {
    std::vector<Placed> ps;
    for (uint64_t i = 0; i < moves[size_t(me)][size_t(r)]; ++i) {
      --keep;
      ps.push_back({{layerScore[keep], layer[keep].hash}, layer[keep]});
    }
    give[size_t(r)] = ToBytes(ps.data(), ps.size());
  }
  layer.resize(keep), layerScore.resize(keep);
  for (const std::string& g : team.AllToAll(give))
    for (const Placed& p : FromBytes<Placed>(g)) layer.push_back(p.state), layerScore.push_back(p.key.score);
}

}  // namespace

Found SearchTogether(const Shape& shape, uint64_t width, double noise, bool shuffle, uint64_t salt, int64_t cutoff,
                     Pool& pool, Control& control, Team& team) {
  width = std::min<uint64_t>(width, uint64_t(1) << 40);
  const int me = team.Rank(), size = team.Size();
  // The share held here, each with its score (with its hash, its place).
  std::vector<State> layer, next;
  std::vector<double> layerScore, nextScore;
  if (me == 0) layer.push_back(Root(shape)), layerScore.push_back(0);
  std::vector<std::vector<HashLink>> links(size_t(shape.steps));
  std::vector<Candidate> mine;
  std::vector<State> built;
  HashSet owned;  // hashes this process owns, met in this step
  bool whole = true;
  uint8_t order[kMaxBeamClubs];
  ClubOrder(shape, shuffle, salt, order);
  control.width = width, control.steps = shape.steps;
  for (int step = 0; step < shape.steps; ++step) {
    control.step = step + 1;
    const bool last = step + 1 == shape.steps;
    // Rank 0 looks at the clock and the cancel before it expands; the others
    // learn it with the first exchange of the step.
    const uint8_t stopHere = me == 0 ? uint8_t((control.Stop() ? 1 : 0) | (control.cancelled ? 2 : 0)) : 0;
    const size_t blocks = (layer.size() + kBlock - 1) / kBlock;
    std::vector<std::vector<Candidate>> parts(blocks);
    pool.Run(blocks, [&](size_t b) {
      const size_t end = std::min(layer.size(), (b + 1) * kBlock);
      for (size_t p = b * kBlock; p < end; ++p) Expand(shape, layer[p], uint32_t(p), noise, salt, cutoff, parts[b], order);
    });
    mine.clear();
    size_t sum = 0;
    for (const auto& part : parts) sum += part.size();
    mine.reserve(sum);
    for (const auto& part : parts) mine.insert(mine.end(), part.begin(), part.end());
    parts.clear();

    // How many children each process has, a sample of their scores, and
    // rank 0's word to stop.
    const uint64_t count = mine.size();
    std::string note = ToBytes(&count, 1) + std::string(1, char(stopHere));
    {
      const size_t take = std::min<size_t>(mine.size(), std::clamp<size_t>(kSamples / size_t(size), 16, kSamplesEach));
      std::vector<double> sample;
      for (size_t i = 0; i < take; ++i) sample.push_back(mine[i * mine.size() / take].score);
      note += ToBytes(sample.data(), sample.size());
    }
    const std::vector<std::string> notes = team.AllGather(note);
    const uint8_t stop = notes[0].size() > sizeof(uint64_t) ? uint8_t(notes[0][sizeof(uint64_t)]) : 0;
    control.cancelled = control.cancelled || (stop & 2);
    if (stop & 1) return {};
    uint64_t total = 0;
    for (const std::string& n : notes) total += FirstOf<uint64_t>(n);
    control.children += total;
    const Thresholds plan(notes, total);

    next.clear(), nextScore.clear();
    std::vector<HashLink>& kept = links[size_t(step)];
    owned.Clear(std::min<size_t>(total / size_t(size) + 16, size_t(width) / size_t(size) + 16));
    uint64_t keptCount = 0;
    std::vector<uint64_t> holds(static_cast<size_t>(size), 0);
    bool examinedAll = false;
    double low = -kInf, high = plan.At(double(width + width / 8 + 256));
    for (;;) {
      examinedAll = high == kInf;
      // Built here; those that can be completed go to their hashes' owners.
      std::vector<size_t> range;
      for (size_t i = 0; i < mine.size(); ++i)
        if (mine[i].score > low && mine[i].score <= high) range.push_back(i);
      built.resize(range.size());
      std::vector<uint8_t> ok(range.size());
      pool.Run((range.size() + kBlock - 1) / kBlock, [&](size_t b) {
        const size_t stopAt = std::min(range.size(), (b + 1) * kBlock);
        for (size_t j = b * kBlock; j < stopAt; ++j) {
          const Candidate& k = mine[range[j]];
          ok[j] = Apply(shape, layer[k.parent], k.game, last, built[j]) ? 1 : 0;
        }
      });
      std::vector<std::vector<Wire>> out(static_cast<size_t>(size));
      for (size_t j = 0; j < range.size(); ++j) {
        if (!ok[j]) continue;
        const Candidate& k = mine[range[j]];
        out[size_t(k.hash % uint64_t(size))].push_back(
            {k.score, k.hash, layerScore[k.parent], layer[k.parent].hash, k.game, uint16_t(me), uint32_t(j)});
      }
      std::vector<std::string> outBytes(static_cast<size_t>(size));
      for (int r = 0; r < size; ++r) outBytes[size_t(r)] = ToBytes(out[size_t(r)].data(), out[size_t(r)].size());
      out.clear();
      const std::vector<std::string> in = team.AllToAll(outBytes);
      outBytes.clear();

      // The owner: in the search's order, the first of each hash, at most
      // the width still open (no more of one owner's can be kept).
      const uint64_t need = width - keptCount;
      std::vector<Wire> got;
      for (const std::string& g : in) {
        const std::vector<Wire> ws = FromBytes<Wire>(g);
        got.insert(got.end(), ws.begin(), ws.end());
      }
      std::sort(got.begin(), got.end(), WireBetter);
      std::vector<Wire> unique;
      for (const Wire& w : got)
        if (owned.Insert(w.hash)) unique.push_back(w);
      got.clear();
      const uint64_t offeredHere = unique.size();
      if (unique.size() > need) unique.resize(size_t(need));
      // Every process sees every owner's best and takes the same first ones.
      std::string mineUnique = ToBytes(&offeredHere, 1) + ToBytes(unique.data(), unique.size());
      unique.clear();
      const std::vector<std::string> owners = team.AllGather(mineUnique);
      mineUnique.clear();
      uint64_t offered = 0;
      std::vector<Wire> all;
      for (const std::string& g : owners) {
        offered += FirstOf<uint64_t>(g);
        const std::vector<Wire> ws = FromBytes<Wire>(g, sizeof(uint64_t));
        all.insert(all.end(), ws.begin(), ws.end());
      }
      if (offered > need) {
        whole = false;
        std::nth_element(all.begin(), all.begin() + std::ptrdiff_t(need), all.end(), WireBetter);
        all.resize(size_t(need));
      }
      keptCount += all.size();
      // The builder keeps its own.
      for (const Wire& w : all) {
        ++holds[w.from];
        if (w.from != me) continue;
        const size_t j = w.at;
        const Candidate& k = mine[range[j]];
        next.push_back(built[j]);
        nextScore.push_back(k.score);
        kept.push_back({k.hash, layer[k.parent].hash, k.game});
      }
      if (keptCount >= width || high == kInf) break;
      // The next round: the children the open width needs at this round's yield.
      const double under = plan.Under(high), before = plan.Under(low);
      const double yield = std::max(0.05, double(std::min(offered, need)) / std::max(1.0, under - before));
      low = high;
      high = plan.At(under + 1.1 * double(width - keptCount) / yield + 256);
      if (high <= low) high = kInf;
    }
    whole = whole && examinedAll;
    if (keptCount == 0) {
      Found none;
      none.whole = whole;
      return none;
    }
    std::sort(kept.begin(), kept.end(), [](const HashLink& a, const HashLink& b) { return a.hash < b.hash; });
    Rebalance(next, nextScore, holds, team);
    layer.swap(next);
    layerScore.swap(nextScore);
  }

  // The best complete table over the team (alone: the lowest place among
  // equals), then its games, step by step back from whichever process built each.
  struct Best {
    int64_t km = kNoKm;
    Key key{kInf, ~uint64_t(0)};
  } best;
  const auto better = [](const Best& a, const Best& b) {
    return a.km != b.km ? a.km < b.km : KeyLess(a.key, b.key);
  };
  for (size_t i = 0; i < layer.size(); ++i) {
    const Best b{layer[i].km + layer[i].bound, {layerScore[i], layer[i].hash}};
    if (better(b, best)) best = b;
  }
  for (const std::string& g : team.AllGather(ToBytes(&best, 1))) {
    const Best b = FirstOf<Best>(g);
    if (better(b, best)) best = b;
  }
  Found f;
  f.whole = whole;
  f.km = best.km;
  f.games.resize(size_t(shape.steps));
  uint64_t at = best.key.hash;
  for (int step = shape.steps - 1; step >= 0; --step) {
    const std::vector<HashLink>& ls = links[size_t(step)];
    const auto it = std::lower_bound(ls.begin(), ls.end(), at, [](const HashLink& l, uint64_t h) { return l.hash < h; });
    std::string mineLink;
    if (it != ls.end() && it->hash == at) mineLink = ToBytes(&*it, 1);
    for (const std::string& g : team.AllGather(mineLink))
      if (!g.empty()) {
        const HashLink l = FirstOf<HashLink>(g);
        f.games[size_t(step)] = l.game;
        at = l.parentHash;
      }
  }
  return f;
}

}  // namespace zv::beam
