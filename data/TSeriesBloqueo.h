#pragma once
// Numbering series, the server's clock and the lock between running
// programs around a numbering run (LOCKTAB). The central data module owns
// one (ModuloDatos->SeriesBloqueo()) and forwards its published routines to
// it. Every statement runs on the company connection ("Database"), values
// bound.
#include <QSet>
#include <QString>
#include <QVariant>

class TModuloDatos;
namespace fw::db {
class TDbConnection;
}

class TSeriesBloqueo {
public:
    explicit TSeriesBloqueo(TModuloDatos& Modulo) : fModulo(Modulo) { }
    ~TSeriesBloqueo();
    TSeriesBloqueo(const TSeriesBloqueo&) = delete;
    TSeriesBloqueo& operator=(const TSeriesBloqueo&) = delete;

    // The series the document number belongs to among those of the
    // function (the database function fnTalven_GetSerie); 0 when none or
    // when SERIE cannot be read.
    int GetSerie(int NumeroDocumento, const QString& FuncionSerie);
    // The number range of a series: code 0 is 0 to 999999999; a code
    // missing from SERIE, or with as many digits as NumeroDigitos or more,
    // is its own range.
    void GetRangoSerie(int CodigoSerie, int& MinValue, int& MaxValue);
    // The series' Funcion; empty when there is no such series or it cannot
    // be read (never a failure's text).
    QString GetFuncionSerie(int CodigoSerie);
    // The codes of the other series whose ranges meet this one's, joined by
    // "," in code order; empty when none, or when the series is missing or
    // has no digit count.
    QString GetSerieSolapada(const QString& CodigoSerie);
    QString GetSerieSolapada(const QString& CodigoSerie, int NumeroDigitos);
    // The server's date "dd/mm/yyyy" ("Date"), time "hh:mm:ss" ("Time") or
    // both with a blank ("DateTime" or none); the words are tested in that
    // order, exact case. Empty when the server cannot be asked.
    QString GetServerDateTime(const QString& Opciones);

    // Takes the lock of the function (such as "Facturación") for this
    // program. Holds nest by count: ON, ON, OFF still holds. Another
    // program's hold is waited for at most EsperaBloqueoSegundos() seconds;
    // then the user is told "¡El proceso «Funcion» está siendo realizado por
    // otro usuario! Inténtelo de nuevo más tarde." and nothing is taken
    // (false). The first lock of a name adds its LOCKTAB row (this program
    // asks for it at its first lock of the name in each database).
    bool LockTableON(const QString& Funcion);
    // Gives back one hold; the last frees the lock (on SQLite, committing
    // what was written under it). Nothing when none is held. False when the
    // last release could not keep what was written under the lock (SQLite:
    // the commit failed, and what was written is undone so that the lock is
    // free all the same).
    bool LockTableOFF();
    // How many holds this program has on the lock, and of which function.
    int NivelBloqueo() const { return fNivel; }
    QString FuncionBloqueada() const { return fFuncion; }
    // The INI key "EsperaBloqueoSegundos" of section "Configuración"; 30
    // when missing or not a positive number.
    static int EsperaBloqueoSegundos();

private:
    fw::db::TDbConnection* Conexion() const;
    // The first row's first value of a statement with bound values; an
    // invalid value when there is none or it failed.
    QVariant Valor(const QString& SentenciaSQL, const QVariantList& Valores);

    TModuloDatos& fModulo;
    int fNivel = 0;
    QString fFuncion;
    fw::db::TDbConnection* fConexionBloqueo = nullptr;
    // The LOCKTAB rows this program has added or found, by database and
    // name (kept once the lock that wrote one is given back), and the one
    // of the lock held.
    QSet<QString> fFilasBloqueo;
    QString fFilaBloqueoPendiente;
};
