// The main window: its menu opens the other windows, starts a run, builds a
// new initial table or loads the 2002 table; its buttons move games by hand.
#pragma once

#include <QMainWindow>
#include <memory>

#include "model/tournament.h"
#include "ui_Principal.h"

class Session;
class TAbout;
class TCBF;
class TComparacao;
class TConvergencia;
class TDistancias;
class TOtimizar;
class TRestricoes;
class TResultado;
class TRotaTime;
class TSolucao;
class TTabelaTime;
class TTimes;

class TZuvodevezi : public QMainWindow {
  Q_OBJECT

 public:
  // Creates the other windows hidden, in the order the program starts them;
  // they belong to this one and go with it. session outlives them all.
  explicit TZuvodevezi(Session& session, QWidget* parent = nullptr);

  // The other windows, for the commands that show them.
  struct Windows {
    TSolucao* solucao;
    TTimes* times;
    TDistancias* distancias;
    TResultado* resultado;
    TCBF* cbf;
    TAbout* about;
    TOtimizar* otimizar;
    TComparacao* comparacao;
    TConvergencia* convergencia;
    TRotaTime* rotaTime;
    TRestricoes* restricoes;
    TTabelaTime* tabelaTime;
  };
  const Windows& windows() const { return w_; }
  Session& session() const { return s_; }

  void FormShow();
  void Solinicial1Click();
  void Times1Click();
  void Distncias1Click();
  void Button1Click();
  void Button2Click();
  void RODAR1Click();
  void FO1Click();
  void tabela2002Click();
  void SoluoInicial1Click();
  void Sobre1Click();
  void SAIR1Click();
  // Beside the specified commands: the optimizer, the charts and the exports.
  void OTIMIZAR1Click();
  void Comparacao1Click();
  void Convergencia1Click();
  void RotaTime1Click();
  void Exportar1Click();
  // Beside the specified commands: a club's season as a list, and the table
  // by rounds printed (with Qt's preview) or saved as PDF.
  void TabelaTime1Click();
  void Imprimir1Click();
  void TabelaPdf1Click();
  // Beside the specified menus: undo and redo over every command that
  // changes the table.
  void Desfazer1Click();
  void Refazer1Click();
  void Restricoes1Click();
  // Beside the specified commands: the table saved and opened again in the
  // fixtures format of "Campeonato_2002.txt".
  void SalvarTabela1Click();
  void AbrirTabela1Click();
  // Beside the specified commands: another league's folder becomes the one
  // the program works on.
  void AbrirLiga1Click();
  // Reads the league in dir whole (league file, clubs, initial table, rules)
  // and only then makes it the current one; a bad folder is shown and changes
  // nothing. False when it was refused.
  bool OpenLeague(const QString& dir);
  // Writes the table where the planner says; false when he cancelled or the
  // write failed.
  bool SaveTableAsked();
  // True when the current table differs from the last one saved, opened or
  // built from the files.
  bool TableUnsaved() const;
  // Asks before unsaved work is thrown away; false when the planner stays.
  bool MayDiscardTable();
  // Builds and measures the first table from "times.txt".
  void PrepareSolution();
  // The windows' titles and the commands named after the league in force.
  void LeagueShown();

  // The current table in the status line and the undo commands; the other
  // windows follow the session's TableChanged on their own.
  void TableChanged();

  Ui::TZuvodevezi ui;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The current table is the one on disk (or built from the files).
  void TableKept();
  // A league was read whole: every window lets go of the one before.
  void LeagueCurrent();
  Session& s_;
  Windows w_ = {};
  zv::Table kept_ = {};
  QString designedTitle_;
};

// The desktop's windows over session: the main one, which owns the others.
// Sets up the Portuguese texts and the designed fonts first.
std::unique_ptr<TZuvodevezi> CreateForms(Session& session);

// Brings a modeless window up: shown (and filled) if hidden, else only raised.
void ShowModeless(QWidget& window);
