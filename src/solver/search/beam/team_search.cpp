// One beam search over a team of processes, choosing the children the
// search alone chooses. Alone, the children are taken in the order of
// score, hash, parent's place and game; equal partial tables (one hash) once;
// the first `width` that can still be completed. The kept partial tables of
// a step have distinct hashes, so their places are the order of their
// (score, hash): a child here names its parent by that pair, and no process
// needs to know any place. Each process expands the partial tables it holds
// and builds the children under a threshold (drawn from a sample of the
// scores); those that can be completed go to the process that owns their hash
// (hash modulo the processes), which keeps the first of equal ones; the
// width's best over all owners are found by counting under pivots, and the
// owners tell the builders which children stay. The children over the
// threshold follow only while the width is not full. The shares are evened
// out when they drift apart. Only counts, samples and pivots go to every
// process; each child travels to one owner and back.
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
  uint16_t pad = 0;
  uint32_t pad2 = 0;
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

// The rounds' thresholds: about 1.25 times the width at or under the first
// (equal children and those that cannot be completed drop out), twice as
// many under each next, the last one every child.
std::vector<double> Thresholds(const std::vector<std::string>& notes, uint64_t width, uint64_t total) {
  std::vector<std::pair<double, double>> weighed;
  for (const std::string& g : notes) {
    const uint64_t count = FirstOf<uint64_t>(g);
    const std::vector<double> sample = FromBytes<double>(g, sizeof(uint64_t));
    for (const double s : sample) weighed.emplace_back(s, double(count) / double(sample.size()));
  }
  std::sort(weighed.begin(), weighed.end());
  std::vector<double> out;
  size_t at = 0;
  double sum = 0;
  for (uint64_t want = width + width / 4 + 256; total > want + want / 2 + 4096; want *= 2) {
    while (at < weighed.size() && sum + weighed[at].second < double(want)) sum += weighed[at++].second;
    if (at >= weighed.size()) break;
    if (out.empty() || weighed[at].first > out.back()) out.push_back(weighed[at].first);
  }
  out.push_back(kInf);
  return out;
}

// How many of this process's sorted list of distinct keys are among the
// `need` smallest over every process's list (offered: how many there are
// over all): pivots from samples narrow the range on every process until few
// are left, which are then gathered.
size_t Select(const std::vector<Key>& sorted, uint64_t need, Team& team, uint64_t& offered) {
  size_t lo = 0, hi = sorted.size();
  constexpr size_t kGatherAll = 4096;
  const size_t perProcess = std::max<size_t>(8, 256 / size_t(team.Size()));
  for (bool first = true;; first = false) {
    const uint64_t active = hi - lo;
    std::vector<Key> sample;
    const size_t take = std::min<size_t>(active, perProcess);
    for (size_t i = 0; i < take; ++i) sample.push_back(sorted[lo + (2 * i + 1) * active / (2 * take)]);
    std::string note = ToBytes(&active, 1) + ToBytes(sample.data(), sample.size());
    const std::vector<std::string> notes = team.AllGather(note);
    uint64_t all = 0;
    for (const std::string& n : notes) all += FirstOf<uint64_t>(n);
    if (first) offered = all;
    if (first && all <= need) return sorted.size();
    if (all <= kGatherAll) {
      std::vector<Key> rest(sorted.begin() + std::ptrdiff_t(lo), sorted.begin() + std::ptrdiff_t(hi));
      std::vector<Key> every;
      for (const std::string& g : team.AllGather(ToBytes(rest.data(), rest.size()))) {
        const std::vector<Key> part = FromBytes<Key>(g);
        every.insert(every.end(), part.begin(), part.end());
      }
      std::sort(every.begin(), every.end(), KeyLess);
      const Key last = every[size_t(need - 1)];
      return size_t(std::upper_bound(sorted.begin(), sorted.end(), last, KeyLess) - sorted.begin());
    }
    // Two pivots around the need-th, by the samples' weights.
    std::vector<std::pair<Key, double>> weighed;
    for (const std::string& n : notes) {
      const uint64_t count = FirstOf<uint64_t>(n);
      const std::vector<Key> s = FromBytes<Key>(n, sizeof(uint64_t));
      for (const Key& k : s) weighed.emplace_back(k, double(count) / double(s.size()));
    }
    std::sort(weighed.begin(), weighed.end(), [](const auto& a, const auto& b) { return KeyLess(a.first, b.first); });
    const double slack = 2.0 * double(all) / double(std::max<size_t>(1, weighed.size())) + 1;
    Key below{-kInf, 0}, above{kInf, ~uint64_t(0)};
    double sum = 0;
    for (const auto& [k, w] : weighed) {
      sum += w;
      if (sum < double(need) - slack) below = k;
      if (sum >= double(need) + slack) {
        above = k;
        break;
      }
    }
    const auto upTo = [&](const Key& k) {
      return uint64_t(std::upper_bound(sorted.begin() + std::ptrdiff_t(lo), sorted.begin() + std::ptrdiff_t(hi), k, KeyLess) -
                      (sorted.begin() + std::ptrdiff_t(lo)));
    };
    uint64_t counts[2] = {upTo(below), upTo(above)};
    if (below.score == -kInf) counts[0] = 0;
    if (above.score == kInf) counts[1] = active;
    uint64_t low = 0, high = 0;
    for (const std::string& g : team.AllGather(ToBytes(counts, 2))) {
      const std::vector<uint64_t> c = FromBytes<uint64_t>(g);
      low += c[0], high += c[1];
    }
    if (low < need && need <= high) {
      hi = lo + size_t(counts[1]);
      lo += size_t(counts[0]);
      need -= low;
    } else if (need <= low) {
      hi = lo + size_t(counts[0]);
    } else {
      lo += size_t(counts[1]);
      need -= high;
    }
  }
}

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
    // Rank 0's clock and cancel, and how many partial tables each holds.
    {
      struct Start {
        uint64_t held = 0;
        uint8_t stop = 0;
      } mineStart{layer.size(), 0};
      if (me == 0) mineStart.stop = uint8_t((control.Stop() ? 1 : 0) | (control.cancelled ? 2 : 0));
      const std::vector<std::string> starts = team.AllGather(ToBytes(&mineStart, 1));
      std::vector<uint64_t> holds;
      for (const std::string& g : starts) holds.push_back(FirstOf<Start>(g).held);
      const uint8_t stop = FirstOf<Start>(starts[0]).stop;
      control.cancelled = control.cancelled || (stop & 2);
      if (stop & 1) return {};
      Rebalance(layer, layerScore, holds, team);
    }
    const bool last = step + 1 == shape.steps;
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
    uint64_t total = 0;
    for (const std::string& n : notes) total += FirstOf<uint64_t>(n);
    control.children += total;
    const std::vector<double> thresholds = Thresholds(notes, width, total);

    next.clear(), nextScore.clear();
    std::vector<HashLink>& kept = links[size_t(step)];
    owned.Clear(std::min<size_t>(total / size_t(size) + 16, size_t(width) / size_t(size) + 16));
    uint64_t keptCount = 0;
    bool examinedAll = false;
    for (size_t round = 0; round < thresholds.size() && keptCount < width; ++round) {
      const double low = round == 0 ? -kInf : thresholds[round - 1];
      const double high = thresholds[round];
      examinedAll = round + 1 == thresholds.size();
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
      std::vector<std::vector<size_t>> sentOf(static_cast<size_t>(size));  // index into range, per owner
      for (size_t j = 0; j < range.size(); ++j) {
        if (!ok[j]) continue;
        const Candidate& k = mine[range[j]];
        const State& parent = layer[k.parent];
        const int owner = int(k.hash % uint64_t(size));
        out[size_t(owner)].push_back({k.score, k.hash, layerScore[k.parent], parent.hash, k.game, 0, 0});
        sentOf[size_t(owner)].push_back(j);
      }
      std::vector<std::string> outBytes(static_cast<size_t>(size));
      for (int r = 0; r < size; ++r) outBytes[size_t(r)] = ToBytes(out[size_t(r)].data(), out[size_t(r)].size());
      out.clear();
      const std::vector<std::string> in = team.AllToAll(outBytes);
      outBytes.clear();

      // The owner: in the search's order, the first of each hash.
      struct Received {
        Wire w;
        uint32_t from = 0, at = 0;
      };
      std::vector<Received> got;
      std::vector<std::string> replies(static_cast<size_t>(size));
      for (int r = 0; r < size; ++r) {
        const std::vector<Wire> ws = FromBytes<Wire>(in[size_t(r)]);
        replies[size_t(r)].assign(ws.size(), '\0');
        for (size_t i = 0; i < ws.size(); ++i) got.push_back({ws[i], uint32_t(r), uint32_t(i)});
      }
      std::sort(got.begin(), got.end(), [](const Received& a, const Received& b) { return WireBetter(a.w, b.w); });
      std::vector<Key> unique;
      std::vector<const Received*> uniqueOf;
      for (const Received& g : got)
        if (owned.Insert(g.w.hash)) unique.push_back(KeyOf(g.w)), uniqueOf.push_back(&g);
      const uint64_t need = width - keptCount;
      uint64_t offered = 0;
      const size_t stay = Select(unique, need, team, offered);
      if (offered > need) whole = false;
      for (size_t i = 0; i < stay; ++i) replies[uniqueOf[i]->from][uniqueOf[i]->at] = 1;
      keptCount += std::min(offered, need);
      const std::vector<std::string> back = team.AllToAll(replies);

      // The builder keeps what its owners kept.
      for (int r = 0; r < size; ++r)
        for (size_t i = 0; i < sentOf[size_t(r)].size(); ++i) {
          if (back[size_t(r)][i] == 0) continue;
          const size_t j = sentOf[size_t(r)][i];
          const Candidate& k = mine[range[j]];
          next.push_back(built[j]);
          nextScore.push_back(k.score);
          kept.push_back({k.hash, layer[k.parent].hash, k.game});
        }
    }
    whole = whole && examinedAll;
    if (keptCount == 0) {
      Found none;
      none.whole = whole;
      return none;
    }
    std::sort(kept.begin(), kept.end(), [](const HashLink& a, const HashLink& b) { return a.hash < b.hash; });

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
