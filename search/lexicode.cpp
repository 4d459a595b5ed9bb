// @brief The greedy search in numeric order: the plain pass, the search for the smallest far word,
// and the linear code built a basis word at a time.
#include "search/lexicode.h"

#include <bit>
#include <vector>

#include "search/bits.h"

namespace cdist {

namespace {

void StartTable(CodeTable& table, std::uint32_t n, std::span<const std::uint32_t> start) {
  table.width = n;
  table.count = 0;
  for (std::uint32_t word : start) AppendCodeWord(table, word);
}

std::uint64_t Space(std::uint32_t n) { return std::uint64_t{1} << n; }

// The width the candidates from `from` on have reached, as the progress line shows it.
std::uint32_t ReachedWidth(std::uint64_t from, std::uint32_t n) {
  const auto width = static_cast<std::uint32_t>(std::bit_width(from));
  return width < n ? width : n;
}

// A depth-first walk over the bits from the top, 0 before 1, so the first leaf it reaches is the
// smallest far word. Each level keeps the words still closer than d to the fixed bits with their
// distance there; a branch ends as soon as one of them could not reach d even if every free bit
// differed from it, and a branch that no word constrains any more is complete at once. With a
// filter a leaf must also be admitted, a branch ends where no completion has a weight in range,
// and a branch free of words is walked on to its first admitted leaf: the prunings above only
// ever drop words that are not far, so the walk stays exact.
class FarWordWalk {
 public:
  // Over the words of n bits with 0 at every bit of zeros, far means at distance d or more.
  // One walk serves many runs, so that its lists are allocated once.
  FarWordWalk(std::uint32_t n, std::uint32_t d, std::uint32_t zeros, const ProgressPoll* poll,
              const CandidateFilter* filter = nullptr)
      : n_(n), d_(d), zeros_(zeros), poll_(poll), filter_(filter), levels_(n + 1), sizes_(n + 1) {}

  // The smallest far word from `from` on; the progress line shows width and count.
  std::optional<std::uint32_t> Run(std::span<const std::uint32_t> words, std::uint64_t from,
                                   std::uint32_t width, std::uint32_t count) {
    from_ = from;
    width_ = width;
    count_ = count;
    if (from_ >= Space(n_)) return std::nullopt;
    // Each level holds at most the words of the level above.
    for (std::vector<Entry>& level : levels_) {
      if (level.size() < words.size()) level.resize(words.size());
    }
    const std::uint32_t mask = static_cast<std::uint32_t>(Space(n_) - 1);
    const auto open = static_cast<std::uint32_t>(BitCount(mask & ~zeros_));
    std::vector<Entry>& root = levels_[n_];
    for (std::size_t i = 0; i < words.size(); ++i) {
      const auto forced = static_cast<std::uint32_t>(BitCount(words[i] & zeros_ & mask));
      root[i] = {words[i], 0, open + forced};
    }
    sizes_[n_] = words.size();
    if (Descend(n_, 0, true)) return found_;
    return std::nullopt;
  }

 private:
  struct Entry {
    std::uint32_t word;
    std::uint32_t distance;  // over the fixed bits
    // The most it can reach: its distance, every open bit below, and each forced 0 under a 1.
    std::uint32_t reach;
  };

  bool Descend(std::uint32_t free, std::uint32_t prefix, bool tight) {
    if (free == 0) {
      if (filter_ && !Admits(prefix)) return false;
      found_ = prefix;
      return true;
    }
    if (ProgressDue(poll_)) RunProgressPoll(*poll_, width_, count_);
    const std::uint32_t pos = free - 1;
    const std::uint32_t fromBit = static_cast<std::uint32_t>(from_ >> pos) & 1u;
    const std::uint32_t lowMask = (std::uint32_t{1} << pos) - 1u;
    const bool forced = (zeros_ >> pos) & 1u;
    const std::uint32_t highest = forced ? 0 : 1;
    for (std::uint32_t bit = tight ? fromBit : 0; bit <= highest; ++bit) {
      const std::uint32_t fixed = prefix | (bit << pos);
      if (filter_ && !WeightInReach(fixed, lowMask)) continue;
      const Entry* list = levels_[free].data();
      const std::size_t size = sizes_[free];
      Entry* next = levels_[pos].data();
      std::size_t kept = 0;
      bool dead = false;
      for (std::size_t i = 0; i < size; ++i) {
        const Entry& e = list[i];
        const std::uint32_t differs = ((e.word >> pos) & 1u) != bit ? 1u : 0u;
        const std::uint32_t distance = e.distance + differs;
        if (distance >= d_) continue;
        // An open bit fixed the same as the word's loses its one; a forced 0 was counted as is.
        const std::uint32_t reach = forced ? e.reach : e.reach - 1 + differs;
        if (reach < d_) {
          dead = true;
          break;
        }
        next[kept++] = {e.word, distance, reach};
      }
      sizes_[pos] = kept;
      if (dead || !AverageCanReach(next, kept, pos)) continue;
      const bool stillTight = tight && bit == fromBit;
      if (kept == 0 && !filter_) {
        found_ = fixed | (stillTight ? static_cast<std::uint32_t>(from_) & lowMask : 0u);
        return true;
      }
      if (Descend(pos, fixed, stillTight)) return true;
    }
    return false;
  }

  bool Admits(std::uint32_t word) const {
    const auto weight = static_cast<std::uint32_t>(BitCount(word));
    return weight >= filter_->minWeight && weight <= filter_->maxWeight &&
           !filter_->Excludes(word);
  }

  // Whether some completion of the fixed bits, with the open bits of lowMask free, has a weight
  // in the filter's range.
  bool WeightInReach(std::uint32_t fixed, std::uint32_t lowMask) const {
    const auto weight = static_cast<std::uint32_t>(BitCount(fixed));
    const auto open = static_cast<std::uint32_t>(BitCount(lowMask & ~zeros_));
    return weight <= filter_->maxWeight && weight + open >= filter_->minWeight;
  }

  // The words' distances to any completion sum to at most their distances over the fixed bits
  // plus, for each free bit, the larger of the number of words with a 1 there and with a 0: if
  // that is less than d for each on average, one of them stays closer than d (the averaging
  // argument of Plotkin's bound). It costs a pass over the words per free bit, so only short
  // lists take it, where it prunes the most.
  bool AverageCanReach(const Entry* list, std::size_t size, std::uint32_t free) const {
    if (size < 2 || size * free > MaxAveragingWork) return true;
    // The ones of each free bit over the words, counted in bit planes: plane j holds bit j of
    // every bit's count, and a word is added with its carries rippling up.
    std::uint32_t planes[PlaneCount] = {};
    const std::uint32_t low = (std::uint32_t{1} << free) - 1u;
    std::uint64_t sum = 0;
    for (std::size_t k = 0; k < size; ++k) {
      sum += list[k].distance;
      std::uint32_t carry = list[k].word & low;
      for (std::uint32_t j = 0; carry != 0; ++j) {
        const std::uint32_t next = planes[j] & carry;
        planes[j] ^= carry;
        carry = next;
      }
    }
    const auto used = static_cast<std::uint32_t>(std::bit_width(size));
    for (std::uint32_t i = 0; i < free; ++i) {
      std::uint64_t ones = 0;
      for (std::uint32_t j = 0; j < used; ++j) ones |= std::uint64_t{(planes[j] >> i) & 1u} << j;
      sum += (zeros_ >> i) & 1u ? ones : ones > size - ones ? ones : size - ones;
    }
    return sum >= std::uint64_t{d_} * size;
  }

  static constexpr std::size_t MaxAveragingWork = 1u << 14;
  // Enough for a count of MaxAveragingWork words.
  static constexpr std::uint32_t PlaneCount = 15;

  std::uint32_t n_, d_, zeros_;
  const ProgressPoll* poll_;
  const CandidateFilter* filter_;  // null: every word is a candidate
  std::uint64_t from_ = 0;
  std::uint32_t width_ = 0, count_ = 0;
  std::vector<std::vector<Entry>> levels_;
  std::vector<std::size_t> sizes_;
  std::uint32_t found_ = 0;
};

// The lexicographic code without start words is linear (Conway and Sloane, "Lexicographic codes:
// error-correcting codes from game theory", IEEE Trans. Inform. Theory 32, 1986), and its basis
// words, in the order found, have rising leading bits, so its words in numeric order are the
// XORs of the basis words chosen by the bits of 0, 1, 2, .... The next basis word is the
// smallest x at distance d or more from the code so far. Its leading bit lies above the code's
// m bits, so x = 2^p + F 2^m + low with F below p - m and low below 2^m, and its distance is
// 1 + weight(F) + dist(low, code). The smallest p is thus m + (d - 1 - R') with R' the code's
// covering radius in m bits, capped at d - 1; F is then all ones, and low the smallest word of
// m bits at distance R' from the code: the least leader of the cosets that far out, found by a
// breadth-first walk over the cosets.
class LinearLexCode {
 public:
  LinearLexCode(CodeTable& table, std::uint32_t n, std::uint32_t d, const ProgressPoll* poll,
                const LexSearchOptions& options)
      : table_(table), n_(n), d_(d), poll_(poll), options_(options) {}

  void Run() {
    AppendCodeWord(table_, 0);
    std::vector<std::uint32_t> greedy;  // the basis words as found
    for (std::uint64_t i = 1; i < Space(n_); ++i) {
      const std::uint64_t top = std::bit_floor(i);
      if (top == i) {
        const std::optional<std::uint32_t> next = NextBasisWord();
        if (!next) return;
        greedy.push_back(*next);
        AddToEchelon(*next);
      }
      const std::uint32_t word = table_.words[i - top] ^ greedy[std::countr_zero(top)];
      if (ProgressDue(poll_)) RunProgressPoll(*poll_, Width(), table_.count);
      AppendCodeWord(table_, word);
    }
  }

 private:
  std::uint32_t Width() const { return m_ < n_ ? m_ + 1 : n_; }

  void AddToEchelon(std::uint32_t word) {
    for (std::size_t j = 0; j < reduced_.size(); ++j) {
      if ((word >> leads_[j]) & 1u) word ^= reduced_[j];
    }
    const auto lead = static_cast<std::uint32_t>(std::bit_width(word)) - 1;
    reduced_.push_back(word);
    leads_.push_back(lead);
    leadMask_ |= std::uint32_t{1} << lead;
    m_ = lead + 1;
  }

  std::optional<std::uint32_t> NextBasisWord() {
    if (m_ >= n_) return std::nullopt;
    const std::uint32_t target = d_ - 1;
    const std::uint32_t r = m_ - static_cast<std::uint32_t>(reduced_.size());
    // The new leading bit can lie at most n - 1 - m bits above the code's bits.
    const std::uint32_t above = n_ - 1 - m_;
    const std::uint32_t least = target > above ? target - above : 0;
    std::uint32_t reach = 0;  // R'
    std::uint32_t low = 0;
    if (target == 0) {
    } else if (r <= options_.cosetBits) {
      std::uint32_t leader = 0;
      FarthestCoset(r, target, reach, leader);
      low = Expand(leader);
    } else {
      // Too many cosets to list: the walk over the words of m bits with 0 at the leading bits,
      // one least coset word each, tries each distance from the cap down.
      bool found = false;
      for (std::uint32_t t = target; t >= least && t > 0 && !found; --t) {
        const std::optional<std::uint32_t> word =
            FarWordWalk(m_, t, leadMask_, poll_).Run({table_.words, table_.count}, 0, Width(),
                                                     table_.count);
        if (word) {
          found = true;
          reach = t;
          low = *word;
        }
      }
      if (!found && least > 0) return std::nullopt;
    }
    if (reach < least) return std::nullopt;
    const std::uint32_t ones = target - reach;
    const std::uint32_t p = m_ + ones;
    return (std::uint32_t{1} << p) | (((std::uint32_t{1} << ones) - 1u) << m_) | low;
  }

  // The bits of a word of m bits off the leading positions, packed, and back.
  std::uint32_t Pack(std::uint32_t word) const {
    std::uint32_t packed = 0, bit = 0;
    for (std::uint32_t i = 0; i < m_; ++i) {
      if ((leadMask_ >> i) & 1u) continue;
      packed |= ((word >> i) & 1u) << bit++;
    }
    return packed;
  }
  std::uint32_t Expand(std::uint32_t packed) const {
    std::uint32_t word = 0, bit = 0;
    for (std::uint32_t i = 0; i < m_; ++i) {
      if ((leadMask_ >> i) & 1u) continue;
      word |= ((packed >> bit++) & 1u) << i;
    }
    return word;
  }

  // Over the 2^r cosets, named by their packed least word, up to distance target from the code:
  // reach := the largest coset weight, capped at target, and leader := the smallest coset of
  // that weight (or more, at the cap). A coset's least word has 0 at every leading position.
  void FarthestCoset(std::uint32_t r, std::uint32_t target, std::uint32_t& reach,
                     std::uint32_t& leader) {
    const std::size_t size = std::size_t{1} << r;
    std::vector<std::uint32_t> steps;  // the coset of each single bit
    for (std::uint32_t i = 0; i < m_; ++i) {
      std::uint32_t word = std::uint32_t{1} << i;
      for (std::size_t j = 0; j < reduced_.size(); ++j) {
        if (leads_[j] == i) word ^= reduced_[j];
      }
      if (const std::uint32_t step = Pack(word); step != 0) steps.push_back(step);
    }
    constexpr std::uint8_t Unseen = 0xFF;
    std::vector<std::uint8_t> weight(size, Unseen);
    std::vector<std::uint32_t> layer{0}, next;
    weight[0] = 0;
    std::uint32_t last = 0;
    std::size_t seen = 1;
    for (std::uint32_t w = 1; w < target && !layer.empty(); ++w) {
      next.clear();
      std::size_t polled = 0;
      for (std::uint32_t coset : layer) {
        if ((++polled & 4095u) == 0 && ProgressDue(poll_))
          RunProgressPoll(*poll_, Width(), table_.count);
        for (std::uint32_t step : steps) {
          const std::uint32_t to = coset ^ step;
          if (weight[to] != Unseen) continue;
          weight[to] = static_cast<std::uint8_t>(w);
          next.push_back(to);
        }
      }
      if (!next.empty()) last = w;
      seen += next.size();
      layer.swap(next);
    }
    if (seen < size) {
      reach = target;
      for (std::size_t c = 0; c < size; ++c) {
        if (weight[c] == Unseen) {
          leader = static_cast<std::uint32_t>(c);
          return;
        }
      }
    }
    reach = last;
    for (std::size_t c = 0; c < size; ++c) {
      if (weight[c] == last) {
        leader = static_cast<std::uint32_t>(c);
        return;
      }
    }
  }

  CodeTable& table_;
  std::uint32_t n_, d_;
  const ProgressPoll* poll_;
  LexSearchOptions options_;
  std::vector<std::uint32_t> reduced_;  // the basis in reduced echelon form
  std::vector<std::uint32_t> leads_;
  std::uint32_t leadMask_ = 0;
  std::uint32_t m_ = 0;  // the bits the code spans: below its highest leading bit
};

}  // namespace

std::optional<std::uint32_t> SmallestFarWord(std::span<const std::uint32_t> words,
                                             std::uint64_t from, std::uint32_t n, std::uint32_t d,
                                             const ProgressPoll* poll, std::uint32_t count) {
  return FarWordWalk(n, d, 0, poll).Run(words, from, ReachedWidth(from, n), count);
}

void RunLexSearch(CodeTable& table, std::uint32_t n, std::uint32_t d, const ProgressPoll* poll,
                  std::span<const std::uint32_t> start, const CandidateFilter& filter,
                  const LexSearchOptions& options) {
  StartTable(table, n, start);
  const bool filtered = filter.minWeight > 0 || filter.maxWeight < n || !filter.excluded.empty();
  if (start.empty() && !filtered) {
    LinearLexCode(table, n, d, poll, options).Run();
    return;
  }
  FarWordWalk walk(n, d, 0, poll, filtered ? &filter : nullptr);
  for (std::uint64_t from = 0; from < Space(n);) {
    const std::optional<std::uint32_t> word =
        walk.Run({table.words, table.count}, from, ReachedWidth(from, n), table.count);
    if (!word) return;
    AppendCodeWord(table, *word);
    from = std::uint64_t{*word} + 1;
  }
}

void RunPlainLexSearch(CodeTable& table, std::uint32_t n, std::uint32_t d,
                       const ProgressPoll* poll, std::span<const std::uint32_t> start,
                       const CandidateFilter& filter) {
  StartTable(table, n, start);
  for (std::uint64_t x = 0; x < Space(n); ++x) {
    const auto candidate = static_cast<std::uint32_t>(x);
    const auto weight = static_cast<std::uint32_t>(BitCount(candidate));
    bool accepted = weight >= filter.minWeight && weight <= filter.maxWeight &&
                    !filter.Excludes(candidate);
    for (std::uint32_t i = 0; accepted && i < table.count; ++i) {
      if (CodeDistance(table.words[i], candidate) < d) accepted = false;
    }
    if (accepted) AppendCodeWord(table, candidate);
    if (ProgressDue(poll)) RunProgressPoll(*poll, ReachedWidth(x, n), table.count);
  }
}

}  // namespace cdist
