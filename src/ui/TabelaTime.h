// "Tabela do time", beside "Rota do time": one club's season as a list (date,
// round, opponent, home or away, stadium, km, trip), for the current table,
// to print or save as PDF.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class Session;

class TTabelaTime : public QWidget {
  Q_OBJECT

 public:
  explicit TTabelaTime(Session& session, QWidget* parent = nullptr);

  // Refills the club list, keeping the choice, and the chosen club's season.
  void FormShow();
  // The club chosen, 1..N.
  int Club() const;
  void ImprimirClick();
  void PdfClick();

  QComboBox* ComboBox1;
  QTableWidget* Grid;
  QLabel* Totals;
  QPushButton *Imprimir, *Pdf, *Fechar;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Fill();
  Session& s_;
};
