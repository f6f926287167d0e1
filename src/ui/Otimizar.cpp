// The optimizer dialog's handlers: the bound and the search each run on a
// thread of their own over a copy of the shared data, which takes the best
// table only when the search has ended, so the windows stay usable meanwhile.
#include "Otimizar.h"

#include <QCloseEvent>
#include <QLocale>
#include <QShowEvent>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <mutex>
#include <vector>

#include "rules_in_force.h"
#include "appdata.h"
#include "commands/optimize.h"
#include "commands/run.h"
#include "commands/tables.h"
#include "convergence.h"
#include "dialogs.h"
#include "io/encoding.h"
#include "io/readers.h"
#include "io/file_error.h"
#include "messages.h"
#include "model/error.h"
#include "commands/bound.h"
#include "table_history.h"
#include "window_places.h"
#include "session.h"

namespace {

// Often enough that a cancel or the end of the budget is passed on at once.
constexpr int kTickMs = 100;
constexpr int kProgressSteps = 1000;  // the bar's range

// What the search reports from its thread, read by the window's timer.
class SearchHooks : public zv::OptimizeHooks {
 public:
  void Progress(const zv::OptimizeProgress& p) override {
    std::lock_guard<std::mutex> lock(mutex_);
    points_.push_back(p);
  }
  // Cancelled, or past the time budget by the dialog's own clock, so that the
  // search stops on time however it paces its own clock checks.
  bool Cancelled() override {
    if (cancel.load(std::memory_order_relaxed)) return true;
    const int64_t deadline = deadlineNs.load(std::memory_order_relaxed);
    return deadline > 0 && Now() >= deadline;
  }
  static int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  bool Last(zv::OptimizeProgress& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (points_.empty()) return false;
    out = points_.back();
    return true;
  }
  std::vector<zv::OptimizeProgress> Points() {
    std::lock_guard<std::mutex> lock(mutex_);
    return points_;
  }

  std::atomic<bool> cancel{false};
  std::atomic<int64_t> deadlineNs{0};  // steady clock; 0: none (a move budget)

 private:
  std::mutex mutex_;
  std::vector<zv::OptimizeProgress> points_;
};

std::string DistanceKey(const Session& s) { return zv::BoundKey(s.data(), &s.rules); }

// ", NR n" when a rules file is in force.
QString BrokenRulesText(const Session& s) {
  return s.rules.Present ? QStringLiteral(", NR %1").arg(zv::CountBroken(s.data().Schedule, s.rules))
                         : QString();
}

}  // namespace

// One search: its own copy of the data, its settings, what it reported.
struct OptimizerSearch {
  zv::Tournament table;
  zv::Rules rules;  // the search's own copy; run.options.rules points here
  zv::OptimizeRun run;
  SearchHooks hooks;
  bool failed = false;
  std::exception_ptr error;  // rethrown on the window's thread, worded there
  std::unique_ptr<QThread> thread;

  void Run() {
    try {
      zv::Search(table, run, hooks);
    } catch (const std::exception&) {
      failed = true;
      error = std::current_exception();
    }
  }
};

struct BoundJob {
  zv::Tournament table;
  zv::Rules rules;
  std::string key;
  std::atomic<double> root{-1};  // the root bound, known first
  double km = -1;                // the best bound proven, once the thread ends
  zv::BoundKind kind = zv::BoundKind::Root;
  std::atomic<bool> cancel{false};  // stops the solver's process at once
  std::unique_ptr<QThread> thread;
};

QString GapText(double km, double bound) {
  if (!(bound > 0) || !std::isfinite(km)) return QStringLiteral("-");
  return PercentText(100.0 * (km - bound) / bound);
}

int Cores() { return std::max(1, QThread::idealThreadCount()); }

QString ThreadsWarning(int threads) {
  if (threads <= Cores()) return QString();
  return QStringLiteral("Mais threads que os %1 núcleos desta máquina: cada uma anda mais devagar, "
                        "e a busca acha menos no mesmo tempo.")
      .arg(Cores());
}

TOtimizar::TOtimizar(Session& session, QWidget* parent) : QDialog(parent), s_(session) {
  ui.setupUi(this);
  new WindowPlace(*this);  // kept on the screen at any scale
  // The cores' count is proposed; more threads only share them.
  ui.Threads->setValue(Cores());
  ui.AvisoThreads->setVisible(false);
  connect(ui.Threads, &QSpinBox::valueChanged, this, [this](int threads) {
    ui.AvisoThreads->setText(ThreadsWarning(threads));
    ui.AvisoThreads->setVisible(!ui.AvisoThreads->text().isEmpty());
  });
  ticker_.setInterval(kTickMs);
  connect(&ticker_, &QTimer::timeout, this, &TOtimizar::ShowProgress);
  connect(ui.Iniciar, &QPushButton::clicked, this, &TOtimizar::IniciarClick);
  connect(ui.Cancelar, &QPushButton::clicked, this, &TOtimizar::CancelarClick);
  connect(ui.Fechar, &QPushButton::clicked, this, &TOtimizar::FecharClick);
}

TOtimizar::~TOtimizar() {
  if (search_) {
    search_->hooks.cancel = true;
    search_->thread->wait();
  }
  if (boundJob_) {
    boundJob_->cancel = true;
    boundJob_->thread->wait();
  }
}

void TOtimizar::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TOtimizar::FormShow() {
  if (Running()) return;
  // Only a league that names its table as played can start from it.
  ui.DaJogada->setEnabled(!s_.data().league.FixturesFile.empty());
  if (!ui.DaJogada->isEnabled()) ui.DaJogada->setChecked(false);
  ui.Melhor->setText(KmText(s_.data().TotalDistance));
  ui.Restante->setText(QStringLiteral("-"));
  ui.Progresso->setValue(0);
  ui.Situacao->setText(MeasuresLine(s_.data()) + BrokenRulesText(s_) + QLatin1Char('.'));
  StartBound();
}

void TOtimizar::StartBound() {
  const std::string key = DistanceKey(s_);
  if (const std::optional<zv::LowerBoundResult> known = zv::KnownLeagueBound(s_.data(), &s_.rules)) {
    bound_ = known->LowerBound;
    rootBound_ = known->RootBound;
    kind_ = known->Kind;
    ShowBound();
    return;
  }
  bound_ = rootBound_ = -1;
  kind_ = zv::PlanBound(s_.data().league).trips ? zv::BoundKind::Trips : zv::BoundKind::Root;
  // A running job for other distances or rules is stopped; it then starts the next.
  if (boundJob_ && boundJob_->key != key) boundJob_->cancel = true;
  if (!boundJob_) StartBoundJob(key);
  ShowBound();
}

void TOtimizar::StartBoundJob(const std::string& key) {
  auto job = std::make_unique<BoundJob>();
  job->table = s_.data();
  job->rules = s_.rules;
  job->key = key;
  BoundJob* p = job.get();
  // The first bound shown at once; the end-aware one, which takes most of a
  // minute of one core, replaces it when higher.
  job->thread.reset(QThread::create([this, p] {
    try {
      const zv::LowerBoundResult b = zv::ComputeLeagueBound(
          p->table, &p->rules, zv::kEndBoundCpuSeconds, &p->cancel, [this, p](double root) {
            p->root = root;
            QMetaObject::invokeMethod(this, [this] { RootBoundKnown(); }, Qt::QueuedConnection);
          },
          /*endLowPriority=*/true);
      p->root = b.RootBound;
      p->km = b.LowerBound;
      p->kind = b.Kind;
    } catch (const std::exception&) {
      // no bound (none holds, cancelled, the solver failed): the root one, if any, stands
      p->km = p->root;
    }
  }));
  connect(job->thread.get(), &QThread::finished, this, &TOtimizar::BoundFinished);
  boundJob_ = std::move(job);
  boundJob_->thread->start();
}

void TOtimizar::RootBoundKnown() {
  if (!boundJob_ || boundJob_->key != DistanceKey(s_)) return;
  rootBound_ = boundJob_->root;
  TakeBound(rootBound_, zv::BoundKind::Root);
}

void TOtimizar::BoundFinished() {
  const std::unique_ptr<BoundJob> job = std::move(boundJob_);
  job->thread->wait();
  if (job->key != DistanceKey(s_)) {
    if (isVisible()) StartBound();
    return;
  }
  rootBound_ = job->root;
  if (job->km < 0) {
    bound_ = -1;
    ShowBound();
    return;
  }
  TakeBound(job->km, job->kind);
}

void TOtimizar::TakeBound(double km, zv::BoundKind kind) {
  bound_ = km;
  kind_ = kind;
  ShowBound();
  // A search that ended before this bound was known gets it for its chart.
  if (s_.trace.source == ConvergenceTrace::Source::Optimization && s_.trace.lowerBound < bound_)
    s_.trace.lowerBound = bound_;
  emit BoundKnown(bound_);
}

void TOtimizar::ShowBound() {
  ui.Limite->setText(bound_ >= 0 ? KmText(bound_)
                     : boundJob_ ? QStringLiteral("calculando...")
                                 : QStringLiteral("indisponível"));
  // Which relaxation proved the figure shown; the root one stays beside it.
  ui.LabelLimite->setText(kind_ == zv::BoundKind::Trips ? QStringLiteral("Limite inferior (viagens):")
                          : bound_ < 0 || kind_ == zv::BoundKind::Root
                              ? (bound_ >= 0 && boundJob_
                                     ? QStringLiteral("Limite inferior (raiz, melhorando...):")
                                     : QStringLiteral("Limite inferior (raiz):"))
                              : QStringLiteral("Limite inferior (fim da temporada):"));
  ui.Limite->setToolTip(rootBound_ >= 0
                            ? QStringLiteral("Relaxação raiz: %1").arg(KmText(rootBound_))
                            : QString());
  if (!Running()) ui.Diferenca->setText(GapText(s_.data().TotalDistance, bound_));
}

void TOtimizar::IniciarClick() {
  if (Running()) return;
  // Distances at which a club's travel could wrap would give a table measured wrongly.
  bool accepted = false;
  Guarded([&] {
    zv::RequireClubs(s_.data());
    zv::CheckSearchDistances(s_.data(), zv::JoinPath(s_.WorkDir(), zv::kTeamsFile));
    accepted = true;
  });
  if (!accepted) return;
  auto s = std::make_unique<OptimizerSearch>();
  s->table = s_.data();
  // From the table as played: read into the search's copy, the current table
  // stays until the search hands its own over.
  if (ui.DaJogada->isChecked()) {
    bool read = false;
    Guarded([&] {
      zv::ReadNotices notices;
      zv::LoadOfficialTable(s->table, s_.WorkDir(), &notices);
      read = true;
    });
    if (!read) return;
  }
  zv::OptimizeOptions options;
  options.seconds = ui.Segundos->value();
  options.seed = uint64_t(ui.Semente->value());
  options.threads = ui.Threads->value();
  options.moves = uint64_t(ui.Movimentos->value());
  s->rules = s_.rules;
  if (s->rules.Present) options.rules = &s->rules;
  s->run = zv::StartOptimize(options);
  // In the order of the combo box: automatic, the beam, the annealing.
  static constexpr zv::SearchKind kSearches[] = {zv::SearchKind::Auto, zv::SearchKind::Beam, zv::SearchKind::Anneal};
  s->run.search = kSearches[std::clamp(ui.Busca->currentIndex(), 0, 2)];
  s->run.beam.width = uint64_t(ui.Largura->value());
  if (options.moves == 0)
    s->hooks.deadlineNs = SearchHooks::Now() + int64_t(options.seconds * 1e9);
  OptimizerSearch* p = s.get();
  s->thread.reset(QThread::create([p] { p->Run(); }));
  connect(s->thread.get(), &QThread::finished, this, &TOtimizar::SearchEnded);
  search_ = std::move(s);

  report_.clear();
  ui.Parametros->setEnabled(false);
  ui.Iniciar->setEnabled(false);
  ui.Fechar->setEnabled(false);
  ui.Cancelar->setEnabled(true);
  ui.Situacao->setText(QStringLiteral("Buscando..."));
  clock_.start();
  ticker_.start();
  search_->thread->start();
}

void TOtimizar::CancelarClick() {
  if (!Running()) return;
  search_->hooks.cancel = true;
  ui.Cancelar->setEnabled(false);
  ui.Situacao->setText(QStringLiteral("Cancelando; a melhor tabela encontrada será mantida..."));
}

void TOtimizar::FecharClick() { close(); }

void TOtimizar::closeEvent(QCloseEvent* event) {
  // The search's table is handed over when it ends; closing only asks it to stop.
  if (Running()) {
    CancelarClick();
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TOtimizar::reject() {
  if (Running()) {
    CancelarClick();
    return;
  }
  QDialog::reject();
}

void TOtimizar::ShowProgress() {
  if (!Running()) return;
  const double elapsed = clock_.elapsed() / 1000.0;
  const zv::OptimizeOptions& o = search_->run.options;
  zv::OptimizeProgress last;
  const bool any = search_->hooks.Last(last);
  if (any && std::isfinite(last.bestDistance)) {
    ui.Melhor->setText(KmText(last.bestDistance));
    ui.Diferenca->setText(GapText(last.bestDistance, bound_));
  }
  if (any && last.width > 0)
    ui.Situacao->setText(QStringLiteral("Busca em feixe: largura %1, jogo %2 de %3.")
                             .arg(QLocale().toString(qulonglong(last.width)))
                             .arg(last.step)
                             .arg(last.steps));
  double done = 0;
  if (o.moves > 0) {
    ui.Restante->setText(
        QStringLiteral("até %1 movimentos por thread").arg(QLocale().toString(qulonglong(o.moves))));
    if (any && o.threads > 0) done = double(last.moves) / (double(o.moves) * o.threads);
  } else {
    ui.Restante->setText(elapsed < o.seconds
                             ? QStringLiteral("%1 s").arg(QLocale().toString(std::ceil(o.seconds - elapsed), 'f', 0))
                             : QStringLiteral("encerrando..."));
    done = elapsed / o.seconds;
  }
  ui.Progresso->setValue(int(std::clamp(done, 0.0, 1.0) * kProgressSteps));
}

void TOtimizar::SearchEnded() {
  ticker_.stop();
  const std::unique_ptr<OptimizerSearch> s = std::move(search_);
  s->thread->wait();

  bool taken = false;
  bool better = true;
  Guarded([&] {
    if (s->failed) std::rethrow_exception(s->error);
    s->run.cancelled = s->hooks.cancel;
    // A search cancelled before it found anything better leaves the table,
    // its times and the undo steps as they were.
    if (s->run.cancelled) {
      const int nowBroken = zv::CountBroken(s_.data().Schedule, s_.rules);
      const int foundBroken = zv::CountBroken(s->table.Schedule, s_.rules);
      better = foundBroken < nowBroken || (foundBroken == nowBroken && s->table.FO < s_.data().FO);
      if (!better) return;
    }
    s_.history.Changed(TableState::Of(s_.data()), "otimização");
    zv::TakeSearchedTable(s_.data(), s->table, s->run);
    taken = true;

    s_.trace = ConvergenceTrace{};
    s_.trace.source = ConvergenceTrace::Source::Optimization;
    s_.trace.lowerBound = std::max(0.0, bound_);
    for (const zv::OptimizeProgress& p : s->hooks.Points())
      if (std::isfinite(p.bestDistance)) s_.trace.points.push_back({p.seconds, p.bestFO, p.bestDistance});
    s_.trace.points.push_back({s->run.result.seconds, s_.data().FO, s_.data().TotalDistance});

    zv::ReadNotices notices;
    // The one place the desktop writes the optimizer's report.
    try {
      report_ = QString::fromStdString(zv::WriteSearchReport(s_.data(), s->run, s_.WorkDir(), &notices));
    } catch (const zv::Error& e) {
      throw zv::ReportNotWritten(e);  // told as such: the table was taken all the same
    }
    ShowNotices(notices);
  });

  ui.Parametros->setEnabled(true);
  ui.Iniciar->setEnabled(true);
  ui.Fechar->setEnabled(true);
  ui.Cancelar->setEnabled(false);
  ui.Restante->setText(QStringLiteral("-"));
  ui.Progresso->setValue(kProgressSteps);
  if (taken) {
    ui.Melhor->setText(KmText(s_.data().TotalDistance));
    ui.Diferenca->setText(GapText(s_.data().TotalDistance, bound_));
    QString text = QStringLiteral("%1: %2, NI2 %3, NI3 %4")
                       .arg(s->hooks.cancel ? QStringLiteral("Cancelada")
                                            : QStringLiteral("Terminada"))
                       .arg(KmText(s_.data().TotalDistance))
                       .arg(s_.data().NI2)
                       .arg(s_.data().NI3) +
                   BrokenRulesText(s_) +
                   QStringLiteral(", %1 movimentos em %2 s.")
                       .arg(QLocale().toString(qulonglong(s->run.result.moves)))
                       .arg(NumberText(s->run.result.seconds, 1));
    if (s_.rules.Present && zv::CountBroken(s_.data().Schedule, s_.rules) > 0)
      text += s->run.result.rulesConflict.empty()
                  ? QStringLiteral(" Nenhuma tabela que cumpra todas as restrições foi encontrada.")
                  : QStringLiteral(" As restrições não podem ser todas cumpridas: ") +
                        QString::fromStdString(zv::VisibleUtf8(PortugueseMessage(s->run.result.rulesConflict).toStdString())) +
                        QLatin1Char('.');
    if (!report_.isEmpty()) text += QStringLiteral(" Relatório: ") + report_ + QLatin1Char('.');
    ui.Situacao->setText(text);
  } else if (!better) {
    ui.Situacao->setText(QStringLiteral(
        "Cancelada antes de achar uma tabela melhor que a atual; a tabela atual não mudou."));
  } else {
    ui.Situacao->setText(QStringLiteral("A busca falhou; a tabela atual não mudou."));
  }
  // The table taken (or kept) everywhere it is shown, then the dialog's own news.
  emit s_.TableChanged();
  emit SearchFinished();
}
