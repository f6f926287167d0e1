// The optimizer dialog: runs the search on a copy of the table in a worker
// thread, shows its progress, and hands the best table to the shared data.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>
#include <string>

#include "commands/bound.h"
#include "ui_Otimizar.h"

class QThread;
struct OptimizerSearch;
struct BoundJob;

class Session;

class TOtimizar : public QDialog {
  Q_OBJECT

 public:
  explicit TOtimizar(Session& session, QWidget* parent = nullptr);
  ~TOtimizar() override;

  void FormShow();
  void IniciarClick();
  void CancelarClick();
  void FecharClick();

  bool Running() const { return search_ != nullptr; }
  // km of the best bound proven so far for the distances and rules loaded;
  // < 0 while not known. The root bound comes first, the end-aware one after.
  double LowerBound() const { return bound_; }
  zv::BoundKind LowerBoundKind() const { return kind_; }
  double RootBound() const { return rootBound_; }
  // The report the last search wrote (empty if none).
  const QString& ReportName() const { return report_; }

  Ui::TOtimizar ui;

 signals:
  // A bound is known: the root one, then the end-aware one when higher.
  void BoundKnown(double km);
  // The search ended and the session holds its table (announced to the
  // other windows by the session's TableChanged just before).
  void SearchFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void StartBound();
  void StartBoundJob(const std::string& key);
  void BoundFinished();
  void RootBoundKnown();
  void TakeBound(double km, zv::BoundKind kind);
  void SearchEnded();
  void ShowProgress();
  void ShowBound();

  std::unique_ptr<OptimizerSearch> search_;
  std::unique_ptr<BoundJob> boundJob_;
  double bound_ = -1;
  double rootBound_ = -1;
  zv::BoundKind kind_ = zv::BoundKind::Root;
  QTimer ticker_;
  QElapsedTimer clock_;
  QString report_;
  Session& s_;
};

// "12,3 %" style gap of a distance above the bound, or "-" without both.
QString GapText(double km, double bound);
