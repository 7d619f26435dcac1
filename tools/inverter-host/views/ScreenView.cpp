// The full-screen view through curses: one thread of its own draws the rows ScreenLayout gives
// and reads the keys of the command line; the channels' threads only hand it their snapshots.
#ifdef KV_FULL_SCREEN

#include <curses.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "tools/common/TerminalText.h"
#include "values/TagFormat.h"
#include "views/CommandLine.h"
#include "views/Screen.h"
#include "views/ScreenLayout.h"
#include "views/ScreenSignals.h"

namespace kvhost {
namespace {

constexpr const char* kProgram = "inverter-host";
// Upper limit on one getch() in Loop. It also bounds how late Loop sees `stop_` or a new snapshot,
// so a larger value makes Close() and fresh scans slower.
constexpr int kKeyWaitMs = 100;
constexpr size_t kKeptLog = 1000;

constexpr const char* kScreenHelp =
    "  trend TAG        draw TAG's values in the trend panel\n"
    "  keys: PgUp/PgDn and Up/Down scroll the table, Esc clears the line, Ctrl-L redraws,\n"
    "        Ctrl-C ends the run\n";

struct LogLine {
  std::string text;
  bool failure;
};

// A line of the run once the screen is closed, as the plain lines show it.
void Print(const LogLine& line) {
  if (line.failure)
    std::fprintf(stderr, "%s: %s\n", kProgram, kvtools::TerminalText(line.text).c_str());
  else
    std::printf("%s\n", kvtools::TerminalLines(line.text).c_str());
}

// `mutex_` guards `state_`, `lines_`, `log_`, `ended_`, `dirty_` and `closed_`, which the
// channels' threads, the reader of the input and the drawing thread share. `line_` belongs to the
// drawing thread, so Key and Draw may use it outside the lock. Between the constructor's last line
// and the join in Close, curses is called from the drawing thread alone, as it isn't thread-safe.
class ScreenView final : public RunView, public LineSource {
 public:
  // Takes `trend` once the screen is open.
  explicit ScreenView(std::unique_ptr<Trend>& trend);
  ~ScreenView() override { Close(); }
  ScreenView(const ScreenView&) = delete;
  ScreenView& operator=(const ScreenView&) = delete;

  void OnMessage(const std::string& text) override { Note(text, false); }
  void OnFailure(const std::string& text) override { Note(text, true); }
  void OnScan(const ScanSnapshot& snapshot) override;
  // The tag the trend draws.
  void Follow(const std::string& tag) {
    // The drawing thread already runs when OpenFullScreen calls this, hence the lock.
    std::lock_guard lock(mutex_);
    state_.trend = ScreenTrend{tag, "", {}};
  }
  void ShowAll() override { Note("the tables are on the screen", false); }
  void ShowDevices() override { Note("the devices are in the panel below the table", false); }
  void ShowHelp(const std::string& text) override;
  LineSource* Input() override { return this; }
  void Close() override;

  std::optional<std::string> Next(std::chrono::milliseconds timeout) override;
  bool Ended() const override;

 private:
  void Note(const std::string& text, bool failure);
  void Loop();
  void Key(int key);
  void Submit(const std::string& line);
  // "trend TAG", the view's own command: true when `line` is one, with what it refuses in
  // `refusal`. Called with the mutex held.
  bool ChooseTrend(const std::string& line, std::string& refusal);
  void Draw();
  void Record(const ScanSnapshot& snapshot);

  std::unique_ptr<Trend> trend_;
  SCREEN* screen_ = nullptr;
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  ScreenState state_;
  CommandLine line_;
  std::deque<std::string> lines_;
  std::vector<LogLine> log_;
  bool ended_ = false;
  bool dirty_ = true;
  std::atomic<bool> stop_{false};
  bool closed_ = false;
  std::thread thread_;
};

// Pair 0 is fixed in curses as the terminal's default, so numbers start one higher: a colour of
// value 0 uses pair 1.
short Pair(ScreenColour colour) {
  return static_cast<short>(colour + 1);
}

void StartColours() {
  if (!has_colors()) return;
  start_color();
  // Makes -1 valid as "the terminal's own colour" in the pairs below, so it has to come before
  // them.
  use_default_colors();
  init_pair(Pair(ScreenPlain), -1, -1);
  init_pair(Pair(ScreenHeading), COLOR_CYAN, -1);
  init_pair(Pair(ScreenBad), COLOR_RED, -1);
  init_pair(Pair(ScreenAlarm), COLOR_YELLOW, -1);
  init_pair(Pair(ScreenOff), COLOR_BLUE, -1);
  init_pair(Pair(ScreenPrompt), COLOR_GREEN, -1);
}

// The order matters: the line settings are kept before curses changes them, GuardTerminal runs
// after newterm because tigetstr needs the terminal's description loaded, and the thread starts
// last because Loop uses everything set up before it.
ScreenView::ScreenView(std::unique_ptr<Trend>& trend) {
  std::setlocale(LC_CTYPE, "");
  KeepTerminalLine();
  screen_ = newterm(nullptr, stdout, stdin);
  // Thrown before `trend` is moved, so the caller still owns the trend file and can go on with the
  // plain lines.
  if (!screen_) throw std::runtime_error("the terminal cannot show a full screen");
  trend_ = std::move(trend);
  GuardTerminal();
  cbreak();
  noecho();
  keypad(stdscr, TRUE);
  // Curses waits 50 ms after an Esc byte to tell the Esc key from the start of an arrow or page
  // key's sequence.
  set_escdelay(50);
  timeout(kKeyWaitMs);
  StartColours();
  thread_ = std::thread([this] { Loop(); });
}

// The first call does the work and later ones, such as the destructor's after an explicit Close,
// return at once. The thread is joined before endwin, so nothing draws on a closed screen, and
// before the mutex is taken, since Loop needs that mutex to finish its round.
void ScreenView::Close() {
  if (stop_.exchange(true)) return;
  if (thread_.joinable()) thread_.join();
  endwin();
  delscreen(screen_);
  ReleaseTerminal();
  // Held while the log is printed: a Note from another thread waits, then finds `closed_` set and
  // prints after the kept lines.
  std::lock_guard lock(mutex_);
  closed_ = true;
  // What the screen showed of the run stays readable after it.
  for (const LogLine& line : log_) Print(line);
  std::fflush(stdout);
  std::fflush(stderr);
  log_.clear();
}

// Splits the text into one note per line for the panel: "a\n\nb" gives "a", "" and "b", a final
// newline adds no extra note, and empty text gives none. Once the view is closed the text is
// printed directly.
void ScreenView::Note(const std::string& text, bool failure) {
  std::lock_guard lock(mutex_);
  if (closed_) {
    Print({text, failure});
    return;
  }
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    state_.notes.push_back({text.substr(start, end - start), failure});
    start = end + 1;
  }
  while (state_.notes.size() > kScreenNotes) state_.notes.pop_front();
  // The log takes the text whole, for Close to print. When it is full, later messages still reach
  // the panel but aren't kept.
  if (log_.size() < kKeptLog) log_.push_back({text, failure});
  dirty_ = true;
}

// Called with the mutex held. While no tag is chosen, it takes the snapshot's first readable,
// non-boolean tag whose number has a unit, and stays with it until Follow or ChooseTrend replaces
// it. Values of other than good quality are skipped, so the drawn points are good readings next to
// each other, not evenly spaced in time.
void ScreenView::Record(const ScanSnapshot& snapshot) {
  ScreenTrend& trend = state_.trend;
  if (trend.tag.empty()) {
    for (const KvTagRecord& tag : snapshot.tags) {
      double value = 0;
      std::string unit;
      if (tag.access != 1 && !tag.isBoolean && tag.quality != KV_QUALITY_INVALID &&
          ShownNumber(tag, value, unit) && !unit.empty()) {
        trend.tag = tag.name;
        break;
      }
    }
  }
  for (const KvTagRecord& tag : snapshot.tags) {
    if (tag.name != trend.tag || tag.quality != KV_QUALITY_GOOD) continue;
    double value = 0;
    if (!ShownNumber(tag, value, trend.unit)) continue;
    trend.values.push_back(value);
    while (trend.values.size() > kTrendValues) trend.values.pop_front();
  }
}

void ScreenView::OnScan(const ScanSnapshot& snapshot) {
  // Done before taking `mutex_`: Trend has its own lock, and a slow file write then doesn't hold
  // up drawing or keys.
  if (trend_) trend_->Record(snapshot);
  std::lock_guard lock(mutex_);
  state_.channels[snapshot.number] = snapshot;
  Record(snapshot);
  dirty_ = true;
}

void ScreenView::ShowHelp(const std::string& text) {
  std::lock_guard lock(mutex_);
  state_.help = text + kScreenHelp;
  state_.scroll = 0;
  dirty_ = true;
}

// Returns nullopt both on a timeout and at the end of input; the caller tells them apart with
// Ended().
std::optional<std::string> ScreenView::Next(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  ready_.wait_for(lock, timeout, [this] { return !lines_.empty() || ended_; });
  if (lines_.empty()) return std::nullopt;
  std::string line = lines_.front();
  lines_.pop_front();
  return line;
}

bool ScreenView::Ended() const {
  std::lock_guard lock(mutex_);
  // Lines entered before Ctrl-D are still handed out by Next, so the end shows once the queue is
  // empty.
  return ended_ && lines_.empty();
}

bool ScreenView::ChooseTrend(const std::string& line, std::string& refusal) {
  const std::vector<std::string> words = SplitWords(line);
  if (words.empty() || words[0] != "trend") return false;
  if (words.size() != 2) {
    refusal = "input '" + line + "': usage: trend TAG";
    return true;
  }
  bool known = false;
  for (const auto& [number, snapshot] : state_.channels)
    for (const KvTagRecord& tag : snapshot.tags) known = known || tag.name == words[1];
  if (!known) {
    refusal = "trend " + words[1] + ": no such tag in the channels run";
    return true;
  }
  // Starts with no unit and no values, so points of the former tag never mix with the new one's.
  state_.trend = ScreenTrend{words[1], "", {}};
  return true;
}

// Handles a finished line on the drawing thread: "trend TAG" is carried out here, anything else is
// queued for Next. The lock ends before the Note calls because Note takes the same mutex, which
// isn't recursive.
void ScreenView::Submit(const std::string& line) {
  std::string refusal;
  {
    std::lock_guard lock(mutex_);
    if (!state_.help.empty()) state_.scroll = 0;
    state_.help.clear();
    if (!ChooseTrend(line, refusal)) {
      lines_.push_back(line);
      ready_.notify_all();
      return;
    }
  }
  if (refusal.empty())
    Note("> " + line, false);
  else
    Note(refusal, true);
}

void ScreenView::Key(int key) {
  int page = 0;
  {
    std::lock_guard lock(mutex_);
    // Half the screen, but at least one line: 24 rows scroll by 12, a single row by 1.
    page = std::max(1, LINES / 2);
    dirty_ = true;
    switch (key) {
      case KEY_PPAGE:
        state_.scroll -= page;
        return;
      case KEY_NPAGE:
        state_.scroll += page;
        return;
      case KEY_UP:
        --state_.scroll;
        return;
      case KEY_DOWN:
        ++state_.scroll;
        return;
      case KEY_HOME:
        state_.scroll = 0;
        return;
      case KEY_END:
        state_.scroll = TableLines(state_);
        return;
      // Curses has already updated LINES and COLS; the `dirty_` set above brings the redraw.
      case KEY_RESIZE:
        return;
      case 12:  // Ctrl-L
        // Makes the next refresh repaint the whole screen, which clears what other programs wrote
        // over it.
        clearok(curscr, TRUE);
        return;
      case 4:  // Ctrl-D on an empty line ends the input
        if (line_.Text().empty()) {
          ended_ = true;
          ready_.notify_all();
        }
        return;
      default:
        break;
    }
    // Typing closes the help, while the scroll keys returned above and so move through it. Enter
    // is left to Submit, which clears the help itself.
    if (!state_.help.empty() && key != '\n' && key != KEY_ENTER) {
      state_.help.clear();
      state_.scroll = 0;
    }
  }
  // Outside the lock, since Submit takes it.
  if (std::optional<std::string> done = line_.Key(key)) Submit(*done);
}

// The rows are laid out under the lock and drawn after it, so slow terminal output doesn't block
// the channels' threads. `dirty_` is cleared in the same locked block: a scan that arrives while
// drawing sets it again and gets its own redraw.
void ScreenView::Draw() {
  std::vector<ScreenRow> rows;
  {
    std::lock_guard lock(mutex_);
    state_.input = line_.Text();
    rows = LayoutScreen(state_, COLS, LINES, NowMs());
    dirty_ = false;
  }
  erase();
  for (size_t i = 0; i < rows.size(); ++i) {
    const ScreenRow& row = rows[i];
    const attr_t bold = row.colour == ScreenHeading || row.colour == ScreenBad ? A_BOLD : 0;
    attrset(COLOR_PAIR(Pair(row.colour)) | bold);
    mvaddstr(static_cast<int>(i), 0, row.text.c_str());
  }
  attrset(A_NORMAL);
  const int promptRow = static_cast<int>(rows.size()) - 1;
  // The input starts at column 2 of the last row. The cursor stops at the right edge: in 80
  // columns, position 90 is shown at column 79.
  move(promptRow, std::min(COLS - 1, 2 + line_.Cursor()));
  refresh();
}

void ScreenView::Loop() {
  auto lastDraw = std::chrono::steady_clock::now();
  while (!stop_) {
    const int key = getch();
    if (key != ERR) Key(key);
    const auto now = std::chrono::steady_clock::now();
    bool dirty = false;
    {
      std::lock_guard lock(mutex_);
      dirty = dirty_;
    }
    // Ages move on even without a scan: a redraw at least every second.
    if (dirty || key != ERR || now - lastDraw >= std::chrono::seconds(1)) {
      Draw();
      lastDraw = now;
    }
  }
}

bool CanShowFullScreen() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  const char* term = std::getenv("TERM");
  return term && *term && std::string(term) != "dumb";
}

}  // namespace

// Gives nullptr when input or output isn't a terminal, TERM is unset, empty or "dumb", or curses
// can't start. The first watched tag becomes the trend's without a check that it exists, as no
// channel has been scanned yet.
std::unique_ptr<RunView> OpenFullScreen(std::unique_ptr<Trend>& trend,
                                        const std::vector<std::string>& watch) {
  if (!CanShowFullScreen()) return nullptr;
  try {
    auto view = std::make_unique<ScreenView>(trend);
    if (!watch.empty()) view->Follow(watch.front());
    return view;
  } catch (const std::runtime_error&) {
    return nullptr;  // the plain lines, then
  }
}

}  // namespace kvhost

#endif
