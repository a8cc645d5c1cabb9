// Level balancer: plays whole contests headless through the real board engine and level manager
// with a greedy and a strong (beam search) player, checks the engine against its own compact board
// after every move, and prints each level's pass rates and each player's contest wins.
#include <fmt/format.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/random.h"
#include "tools/balance/EngineTable.h"

using balance::BoardResult;
using balance::ContestResult;
using balance::PlayerKind;

namespace {

// Measures how hard the levels are by playing seeded contests in forked worker processes and
// tabulating the outcome. RunAll starts the workers; each runs Work on an engine table of its own
// and sends every contest through a pipe as a line made by Encode. The parent turns the lines back
// with Decode and stores them by player and index, and Report prints what Summarise adds up from
// that map. Calibrate is a separate path that plays single boards in the parent process. Options
// are set before the fork, so each worker has the same values.
struct Options {
  int runs = 1000;
  // Zero or less means one worker per core; main fills in the number before any fork.
  int jobs = 0;
  uint64_t seed = 1;
  int beam = 1000;
  int carefulBeam = 3;
  std::string player = "all";
  bool endless = false;
  int maxLevels = 60;
  std::string dataDir = FROSTPOP_DATA_DIR;
  int calibrate = 0;
};

// ---------------------------------------------------------------- results on the wire

// One contest as one text line: "<player> <index> <won> <capped> <moves> <boards> {level line
// board total passed cleared afterRevive}… |<failure>".
std::string Encode(PlayerKind kind, int index, const ContestResult& r) {
  // The board count comes before the boards because Decode relies on it to know how many groups of
  // seven numbers to read.
  std::string s = fmt::format("{} {} {} {} {} {}", static_cast<int>(kind), index, r.won ? 1 : 0, r.capped ? 1 : 0,
                              r.moves, r.boards.size());
  for (const BoardResult& b : r.boards)
    s += fmt::format(" {} {} {} {} {} {} {}", b.level, b.line, b.boardScore, b.total, b.passed ? 1 : 0,
                     b.cleared ? 1 : 0, b.afterRevive ? 1 : 0);
  std::string failure = r.failure;
  // A newline ends a record, so one inside the failure text would cut the line in two for the
  // reader.
  std::replace(failure.begin(), failure.end(), '\n', ' ');
  return s + " |" + failure + "\n";
}

// Reads the numbers before the first bar and takes everything after it as the failure text, which
// may therefore contain bars itself. Boards are appended, so the caller passes a fresh result. On
// false the outputs may be partly filled and must not be used.
bool Decode(const std::string& line, PlayerKind* kind, int* index, ContestResult* r) {
  const auto bar = line.find('|');
  if (bar == std::string::npos) return false;
  std::istringstream in(line.substr(0, bar));
  int k = 0, won = 0, capped = 0;
  size_t n = 0;
  if (!(in >> k >> *index >> won >> capped >> r->moves >> n)) return false;
  *kind = static_cast<PlayerKind>(k);
  r->won = won != 0;
  r->capped = capped != 0;
  for (size_t i = 0; i < n; ++i) {
    BoardResult b;
    int passed = 0, cleared = 0, after = 0;
    if (!(in >> b.level >> b.line >> b.boardScore >> b.total >> passed >> cleared >> after)) return false;
    b.passed = passed != 0;
    b.cleared = cleared != 0;
    b.afterRevive = after != 0;
    r->boards.push_back(b);
  }
  r->failure = line.substr(bar + 1);
  return true;
}

// ---------------------------------------------------------------- workers

std::vector<PlayerKind> Players(const Options& o) {
  // The order here is also the column order of the report. Any other value, in practice "all"
  // since the command line admits just five words, falls through to all three players.
  if (o.player == "greedy") return {PlayerKind::Greedy};
  if (o.player == "careful") return {PlayerKind::Careful};
  if (o.player == "strong") return {PlayerKind::Strong};
  if (o.player == "both") return {PlayerKind::Greedy, PlayerKind::Strong};
  return {PlayerKind::Greedy, PlayerKind::Careful, PlayerKind::Strong};
}

// Plays contests index ≡ worker (mod jobs) for every player and writes each as a line to `fd`.
int Work(const Options& o, int worker, int jobs, int fd) {
  // The table is built after the fork, so each worker has its own world and global game state.
  balance::EngineTable table(o.dataDir);
  if (!table.usable()) {
    // The leading x cannot be read as a number, so Decode rejects the line and RunAll keeps the
    // text after the bar as a problem to print.
    std::string line = "x |the level table cannot be used (see the error above)\n";
    (void)!write(fd, line.data(), line.size());
    return 1;
  }
  balance::BeamPlayer beam(o.beam), careful(o.carefulBeam);
  // With 4 jobs, worker 1 plays contests 1, 5, 9 and so on, so the workers' shares never overlap
  // and together cover every index.
  for (int i = worker; i < o.runs; i += jobs)
    for (PlayerKind kind : Players(o)) {
      // The seed depends on the contest index alone, so all players start contest i from the same
      // seed. The greedy player is handed the wide beam too, but its moves do not use it.
      ContestResult r = table.PlayContest(kind, o.seed + static_cast<uint64_t>(i),
                                          kind == PlayerKind::Careful ? &careful : &beam, o.endless, o.maxLevels);
      std::string line = Encode(kind, i, r);
      // A pipe may accept only part of a long line, so the rest is sent until nothing is left.
      for (size_t done = 0; done < line.size();) {
        ssize_t w = write(fd, line.data() + done, line.size() - done);
        if (w <= 0) return 1;
        done += static_cast<size_t>(w);
      }
    }
  return 0;
}

// Forks the workers and gathers their lines; contests come back keyed by player and index, so the
// figures do not depend on the number of workers.
bool RunAll(const Options& o, std::map<std::pair<int, int>, ContestResult>* results,
            std::vector<std::string>* problems) {
  // More workers than contests would leave some idle: 8 jobs for 3 runs start 3 workers.
  const int jobs = std::max(1, std::min(o.jobs, o.runs));
  struct Child {
    pid_t pid;
    int fd;
    std::string pending;
  };
  std::vector<Child> children;
  for (int w = 0; w < jobs; ++w) {
    int p[2];
    if (pipe(p) != 0) return false;
    // Buffered output would otherwise be copied into the child along with the rest of its memory.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      close(p[0]);
      // The child inherits the read ends of the workers started before it and has no use for them.
      for (const Child& c : children) close(c.fd);
      // Leaves without running the parent's exit handlers or static destructors, and keeps the
      // child from going on with the fork loop.
      _exit(Work(o, w, jobs, p[1]));
    }
    // End of file arrives only when every write end is closed. The parent's copy must go now,
    // before the next fork hands it to another child as well.
    close(p[1]);
    children.push_back({pid, p[0], {}});
  }
  const size_t expected = static_cast<size_t>(o.runs) * Players(o).size();
  size_t open = children.size();
  char buf[65536];
  while (open > 0) {
    // Rebuilt on each pass from the pipes still open; a closed one is marked by a descriptor of
    // -1.
    std::vector<pollfd> fds;
    for (const Child& c : children)
      if (c.fd >= 0) fds.push_back({c.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) return false;
    for (Child& c : children) {
      if (c.fd < 0) continue;
      auto it = std::find_if(fds.begin(), fds.end(), [&](const pollfd& f) { return f.fd == c.fd; });
      // A hang-up counts as readable because only a read returning 0 tells that the worker's last
      // bytes have been taken.
      if (it == fds.end() || !(it->revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(c.fd, buf, sizeof buf);
      if (n <= 0) {
        close(c.fd);
        c.fd = -1;
        --open;
        continue;
      }
      // A read can end in the middle of a line, so the bytes wait here until their newline
      // arrives. One read may also bring several lines, which the loop below takes off one by one.
      c.pending.append(buf, static_cast<size_t>(n));
      for (size_t nl; (nl = c.pending.find('\n')) != std::string::npos;) {
        std::string line = c.pending.substr(0, nl);
        c.pending.erase(0, nl + 1);
        PlayerKind kind;
        int index = 0;
        ContestResult r;
        if (!Decode(line, &kind, &index, &r)) {
          problems->push_back(line.substr(line.find('|') == std::string::npos ? 0 : line.find('|') + 1));
          continue;
        }
        (*results)[{static_cast<int>(kind), index}] = std::move(r);
      }
      if (isatty(2)) std::fprintf(stderr, "\r%zu / %zu contests", results->size(), expected);
    }
  }
  if (isatty(2)) std::fprintf(stderr, "\n");
  bool ok = true;
  // The children are reaped only after their pipes are drained. Waiting earlier could hang, with a
  // worker blocked on a full pipe and the parent blocked on the worker.
  for (const Child& c : children) {
    int status = 0;
    waitpid(c.pid, &status, 0);
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // Keys are unique, so a full map means that every player has a result for every index; a lost or
  // unreadable line leaves it short.
  return ok && results->size() == expected;
}

// ---------------------------------------------------------------- the report

struct LevelStats {
  // The first two count first tries only, while passed also includes passes after the revive. The
  // score sum covers first tries, so dividing it by reached gives the mean.
  int reached = 0, firstPass = 0, passed = 0;
  long long firstScore = 0;
};

struct PlayerStats {
  std::map<int, LevelStats> levels;
  int contests = 0, wins = 0, capped = 0;
  long long moves = 0, boards = 0;
  std::vector<int> passes;  // levels passed per contest
};

// Adds up one player's contests. A revived board is a second try at a level already counted, so it
// can raise only passed: a miss followed by a pass gives reached 1, firstPass 0 and passed 1. The
// pass counts are sorted at the end because Report picks the median and percentile by position.
PlayerStats Summarise(const std::map<std::pair<int, int>, ContestResult>& results, PlayerKind kind) {
  PlayerStats s;
  for (const auto& [key, r] : results) {
    if (key.first != static_cast<int>(kind)) continue;
    ++s.contests;
    s.wins += r.won ? 1 : 0;
    s.capped += r.capped ? 1 : 0;
    s.moves += r.moves;
    s.boards += static_cast<long long>(r.boards.size());
    int passes = 0;
    for (size_t i = 0; i < r.boards.size(); ++i) {
      const BoardResult& b = r.boards[i];
      LevelStats& l = s.levels[b.level];
      passes += b.passed ? 1 : 0;
      if (b.afterRevive) {
        l.passed += b.passed ? 1 : 0;
        continue;
      }
      ++l.reached;
      l.firstScore += b.boardScore;
      l.firstPass += b.passed ? 1 : 0;
      l.passed += b.passed ? 1 : 0;
    }
    s.passes.push_back(passes);
  }
  std::sort(s.passes.begin(), s.passes.end());
  return s;
}

std::string Percent(int part, int whole) {
  return whole == 0 ? "—" : fmt::format("{:.1f} %", 100.0 * part / whole);
}

void Report(const Options& o, const ::LevelTable& table, const std::map<std::pair<int, int>, ContestResult>& results) {
  const std::vector<PlayerKind> kinds = Players(o);
  std::map<PlayerKind, PlayerStats> stats;
  int lastLevel = 0;
  for (PlayerKind k : kinds) {
    stats[k] = Summarise(results, k);
    // The table ends at the highest level that some player reached at least ten times, since rates
    // from fewer tries say little. If there is none, the first level is still printed.
    for (const auto& [level, l] : stats[k].levels)
      if (l.reached >= 10) lastLevel = std::max(lastLevel, level);
  }
  fmt::print(
      "Frostpop difficulty: {} levels in the table, then +{} a level; {} {} per player, seeds {}…{}; "
      "careful beam {}, strong beam {}\n\n",
      table.size(), kLineStepPastTable, o.runs, o.endless ? "endless runs" : "contests", o.seed,
      o.seed + static_cast<uint64_t>(o.runs) - 1, o.carefulBeam, o.beam);
  std::string head = "| level | board | line |";
  std::string rule = "|---:|:---|---:|";
  for (PlayerKind k : kinds) {
    head += fmt::format(" {0} reached | {0} passed first try | {0} passed | {0} mean board |", NameOf(k));
    rule += "---:|---:|---:|---:|";
  }
  fmt::print("{}\n{}\n", head, rule);
  for (int level = 0; level <= lastLevel; ++level) {
    const Level& board = LevelManager::BoardOf(table, level);
    std::string row = fmt::format("| {} | {} colours, 5×{}{} | {} |", level + 1, board.colorCount, board.row,
                                  level >= static_cast<int>(table.size()) ? " (past the table)" : "",
                                  LevelManager::LineOf(table, level));
    for (PlayerKind k : kinds) {
      // Indexing adds an empty entry for a level this player never reached, which prints as zero
      // and dashes. As the loop always visits level 0, the at(0) lookups further down find an
      // entry even without results.
      const LevelStats& l = stats[k].levels[level];
      row += fmt::format(" {} | {} | {} | {} |", l.reached, Percent(l.firstPass, l.reached),
                         Percent(l.passed, l.reached), l.reached ? fmt::format("{}", l.firstScore / l.reached) : "—");
    }
    fmt::print("{}\n", row);
  }
  fmt::print("\n| player | {} | won | levels passed (median) | levels passed (90th percentile) | moves checked |\n",
             o.endless ? "runs" : "contests");
  fmt::print("|:---|---:|---:|---:|---:|---:|\n");
  for (PlayerKind k : kinds) {
    const PlayerStats& s = stats[k];
    const int median = s.passes.empty() ? 0 : s.passes[s.passes.size() / 2];
    // With 1000 contests this is element 900 of the sorted counts. The median above takes the
    // upper of the two middle values when the number is even.
    const int p90 = s.passes.empty() ? 0 : s.passes[std::min(s.passes.size() - 1, s.passes.size() * 9 / 10)];
    fmt::print("| {} | {} | {} | {} | {} | {} |\n", NameOf(k), s.contests,
               o.endless ? "—" : Percent(s.wins, s.contests), median, p90, s.moves);
  }
  // The targets compare first tries and contest wins of the greedy and strong players, so they
  // need both players and real contests. A MISS is only printed and does not change the exit code.
  if (o.endless || !stats.contains(PlayerKind::Greedy) || !stats.contains(PlayerKind::Strong)) return;
  const PlayerStats& g = stats[PlayerKind::Greedy];
  const PlayerStats& st = stats[PlayerKind::Strong];
  auto rate = [](const LevelStats& l) { return l.reached ? static_cast<double>(l.firstPass) / l.reached : 0.0; };
  auto line = [](bool ok, const std::string& what) { fmt::print("{} {}\n", ok ? "ok  " : "MISS", what); };
  fmt::print("\n");
  line(rate(st.levels.at(0)) >= 0.99,
       fmt::format("strong passes the first level in {:.1f} % of runs (target ≥ 99 %)", 100 * rate(st.levels.at(0))));
  // Doubling the wins tests for half without division: 500 wins in 1000 contests just meet the
  // target.
  line(2 * st.wins >= st.contests,
       fmt::format("strong wins {} of its contests (target ≥ 50 %)", Percent(st.wins, st.contests)));
  line(rate(g.levels.at(0)) >= 0.80,
       fmt::format("greedy passes the first level in {:.1f} % of runs (target ≥ 80 %)", 100 * rate(g.levels.at(0))));
  line(10 * g.wins < g.contests,
       fmt::format("greedy wins {} of its contests (target < 10 %)", Percent(g.wins, g.contests)));
}

// ---------------------------------------------------------------- calibration

// Fresh boards of each colour count, generated as the engine does for a level past the first,
// played by both players on the compact board only: what a board is worth to each of them.
void Calibrate(const Options& o) {
  balance::BeamPlayer beam(o.beam);
  fmt::print("| colours | rows | greedy mean | greedy 20th pct | strong mean | strong 1st pct | strong cleared |\n");
  fmt::print("|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int rows : {9, 8})
    for (int colours = 3; colours <= 5; ++colours) {
      std::vector<int> g, s;
      int cleared = 0;
      for (int i = 0; i < o.calibrate; ++i) {
        // Reseeding for every board lets board i be repeated from its seed alone, whatever was
        // played before it.
        engine::Random::Seed(o.seed + static_cast<uint64_t>(i));
        BoardModel m;
        m.Generate(5, rows, colours, 1, nullptr);
        balance::SearchBoard b;
        b.FromModel(m);
        g.push_back(balance::GreedyScore(b));
        balance::Plan p = beam.Solve(b);
        s.push_back(p.score);
        cleared += p.cleared ? 1 : 0;
      }
      auto mean = [](const std::vector<int>& v) {
        long long t = 0;
        for (int x : v) t += x;
        return v.empty() ? 0 : static_cast<int>(t / static_cast<long long>(v.size()));
      };
      auto pct = [](std::vector<int> v, double p) {
        std::sort(v.begin(), v.end());
        // Works on its own sorted copy, so the caller's list keeps its order. For 1000 boards and
        // p = 0.01 it returns element 10. The list is never empty, because main calls Calibrate
        // only with a positive count.
        return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
      };
      fmt::print("| {} | {} | {} | {} | {} | {} | {} |\n", colours, rows, mean(g), pct(g, 0.2), mean(s), pct(s, 0.01),
                 Percent(cleared, o.calibrate));
    }
}

}  // namespace

// Returns 0 when all contests came back without a disagreement, 1 when a worker failed, results
// are incomplete or the two boards disagreed, and 2 when the level table cannot be used. Parser
// errors return the parser's own code.
int main(int argc, char** argv) {
  Options o;
  CLI::App cli{"Frostpop level balancer: whole contests through the real board engine, greedy and strong players"};
  cli.add_option("--runs", o.runs, "Contests per player")->check(CLI::PositiveNumber);
  cli.add_option("--jobs", o.jobs, "Worker processes (default: one per core)");
  cli.add_option("--seed", o.seed, "Seed of the first contest; contest i uses seed + i for every player");
  cli.add_option("--beam", o.beam, "Beam width of the strong player")->check(CLI::PositiveNumber);
  cli.add_option("--careful-beam", o.carefulBeam, "Beam width of the careful player")->check(CLI::PositiveNumber);
  cli.add_option("--player", o.player, "greedy, careful, strong, both (greedy and strong) or all")
      ->check(CLI::IsMember({"greedy", "careful", "strong", "both", "all"}));
  cli.add_flag("--endless", o.endless, "Bring the opponents back before every board: runs end only at a miss");
  cli.add_option("--max-levels", o.maxLevels, "Stop a run that is still in after this many boards")
      ->check(CLI::PositiveNumber);
  cli.add_option("--data", o.dataDir, "Folder of the built-in resources (holds Data/Level.json)");
  cli.add_option("--calibrate", o.calibrate, "Instead: N fresh boards per colour count on the compact board only");
  CLI11_PARSE(cli, argc, argv);
  // The core count may be reported as 0 when it is unknown; at least one worker is then still
  // used.
  if (o.jobs <= 0) o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  engine::Log::SetEnabled(false);

  if (o.calibrate > 0) {
    Calibrate(o);
    return 0;
  }
  ::LevelTable table;
  {
    // The table as the level manager reads it, for the report's line column.
    balance::EngineTable probe(o.dataDir);
    // Checked once in the parent, so a bad data folder gives a single message instead of one from
    // each worker.
    if (!probe.usable()) {
      std::fprintf(stderr, "balance: the level table in %s cannot be used\n", o.dataDir.c_str());
      return 2;
    }
    // Kept outside the block because the probe and its world are destroyed at the closing brace,
    // before the workers are forked.
    table = probe.table();
  }
  std::map<std::pair<int, int>, ContestResult> results;
  std::vector<std::string> problems;
  const bool ran = RunAll(o, &results, &problems);
  int failures = 0;
  // Every failure is counted, but only the first ten are printed, each with the seed that replays
  // it: start seed 1 and index 41 give 42.
  for (const auto& [key, r] : results) {
    if (r.failure.empty()) continue;
    if (++failures <= 10)
      std::fprintf(stderr, "FAILED %s contest seed %llu: %s\n", NameOf(static_cast<PlayerKind>(key.first)),
                   static_cast<unsigned long long>(o.seed + static_cast<uint64_t>(key.second)), r.failure.c_str());
  }
  for (const std::string& p : problems) std::fprintf(stderr, "balance: %s\n", p.c_str());
  // The report is printed even after failures and covers whatever results arrived; the exit code
  // tells whether the figures are complete.
  Report(o, table, results);
  if (failures > 0) {
    std::fprintf(stderr, "%d contests found the engine and the balancer's board disagreeing\n", failures);
    return 1;
  }
  return ran ? 0 : 1;
}
