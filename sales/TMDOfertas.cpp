// The offers data module: parameters, totals, states, numbering and visits.
#include "sales/TMDOfertas.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"

#include <QStringList>
#include <exception>

// Keeps offer numbering, offer and line states, totals and visit dates on top of two sources: the
// parameter table opened at creation and SQL run on the active company's connection. Single values
// are read through Primero, which folds "no connection", "no row" and NULL into one invalid
// variant; NumeroDe and FechaDe then turn that into 0 or an invalid date. ModuloDatosCreate has to
// run before the parameters mean anything, because the constructor only names the table.
// NuevoNumeroOferta rereads those parameters on each call to choose between plain and series
// numbering. Nothing computed is cached between calls.
TMDOfertas* MDOfertas = nullptr;

namespace tmdOfertas {

// The tables the routines read and write by statement: a company that
// lacks one gets it at creation rather than failing at its first offer.
const char* const kTablasOfertas[] = {"OFERTA",   "LOFERTA", "MOTDENOF", "MARGEN",  "LMARGEN",  "VISITA",
                                      "DIRCCION", "RESPCTA", "PEDIDO",   "LPEDIDO", "PARAPEDI", "PARAFACT"};

// Folds an invalid, NULL or non-numeric value into 0, so MAX over an empty table can be
// incremented directly and gives 1.
double NumeroDe(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    const double n = v.toDouble(&ok);
    return ok ? n : 0;
}

// A native date-time passes through; anything else is parsed as text, first with a blank between
// date and time, then as ISO, which also takes the "T" separator and a bare date (midnight).
// Unparsable text gives an invalid QDateTime, so callers test isValid().
QDateTime FechaDe(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QDateTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString texto = v.toString().trimmed();
    QDateTime f = QDateTime::fromString(texto, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!f.isValid())
        f = QDateTime::fromString(texto, Qt::ISODate);
    return f;
}

// The weekday digits of a list of visiting days ("L,X" gives "1,3").
QString DigitosDias(QString Dias)
{
    // The position in this string is the ISO weekday minus one, matching QDate::dayOfWeek(): L is
    // 1, X is 3, D is 7. Reordering the letters would shift the visiting days. Digits already in
    // the list pass through unchanged.
    const char* letras = "LMXJVSD";
    Dias = Dias.toUpper();
    for (int i = 0; i < 7; ++i)
        Dias.replace(QChar::fromLatin1(letras[i]), QChar(u'1' + i));
    return Dias;
}

} // namespace tmdOfertas

using namespace tmdOfertas;

TMDOfertas::TMDOfertas(QObject* Owner) : TModuloDatosModulo(QStringLiteral("MDOfertas"), Owner)
{
    // Only names the table here; it stays closed until ModuloDatosCreate opens it, once the
    // company's data module is available.
    Parametros = new TZRBTable(this);
    Parametros->setObjectName(QStringLiteral("Parametros"));
    Parametros->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Parametros->SetTableName(QStringLiteral("PARAOCLI"));
}

TMDOfertas::~TMDOfertas() = default;

TMDOfertas* TMDOfertas::CrearMDOfertas(QObject* Owner)
{
    return CrearInstancia(MDOfertas, Owner);
}

void TMDOfertas::ModuloDatosCreate(QObject*)
{
    if (!ModuloDatos)
        return;
    // Missing tables are created before the parameters are opened, so a failure to open them,
    // which returns early below, still leaves the offer tables in place.
    CrearTablasQueFalten(kTablasOfertas);
    if (!AbrirParametros(Parametros))
        return;
    CrearFilaParametros(Parametros, TFaltaParametros::TablaVacia, [](TZRBTable& fila) {
        fila.FieldByName(QStringLiteral("TipoPrecio"))->SetAsString(QStringLiteral("Tarifa"));
        fila.FieldByName(QStringLiteral("Beneficio"))->SetAsFloat(0);
        for (const char* campo : {"Series", "AgregarPrecioAEspec", "RutasAuxiliaresActivadas"})
            fila.FieldByName(QLatin1String(campo))->SetAsString(QStringLiteral("NO"));
        fila.FieldByName(QStringLiteral("CfgDescripcionOferta"))
            ->SetAsString(QStringLiteral("Descripcion+DescripcionAmpliada"));
    });
}

// ------------------------------------------------------------ parameters

QString TMDOfertas::TextoParametro(const char* Campo) const
{
    return LeerParametro(Parametros, QLatin1String(Campo));
}

QString TMDOfertas::ParametrosTipoPrecio() const
{
    const QString tipo = TextoParametro("TipoPrecio");
    // The default is applied again on reading because a row that already exists may hold an empty
    // price type; the defaults written at creation only reach a new row.
    return tipo.isEmpty() ? QStringLiteral("Tarifa") : tipo;
}

double TMDOfertas::ParametrosBeneficio() const
{
    // Checked here because this getter reads the field itself instead of going through
    // TextoParametro. A closed or empty table, a missing column and a NULL all read as 0.
    if (!Parametros || !Parametros->Active() || TModuloDatos::EsTablaVacia(Parametros))
        return 0;
    const fw::dataset::TField* campo = Parametros->FindField(QStringLiteral("Beneficio"));
    return campo && !campo->IsNull() ? static_cast<double>(campo->AsFloat()) : 0.0;
}

QString TMDOfertas::ParametrosSeries() const
{
    return TextoParametro("Series");
}

QString TMDOfertas::ParametrosCfgDescripcionOferta() const
{
    const QString cfg = TextoParametro("CfgDescripcionOferta");
    return cfg.isEmpty() ? QStringLiteral("Descripcion+DescripcionAmpliada") : cfg;
}

QString TMDOfertas::ParametrosTipoPrecioRutasAuxiliares() const
{
    return TextoParametro("TipoPrecioRutasAuxiliares");
}

QString TMDOfertas::ParametrosAgregarPrecioAEspec() const
{
    return TextoParametro("AgregarPrecioAEspec");
}

QString TMDOfertas::ParametrosRutasAuxiliaresActivadas() const
{
    return TextoParametro("RutasAuxiliaresActivadas");
}

void TMDOfertas::RefrescarParametros()
{
    if (!Parametros || !ModuloDatos)
        return;
    // Opening a closed table already reads its current contents, so no Refresh follows.
    if (!Parametros->Active()) {
        ModuloDatos->AbrirEIniciarTablaOK(Parametros);
        return;
    }
    fw::dataset::MejorEsfuerzo("Releer los parámetros de ofertas", [&] { Parametros->Refresh(); });
}

fw::db::TDbConnection* TMDOfertas::Conexion() const
{
    return ConexionEmpresaActiva();
}

// Runs a statement and keeps the first column of its first row; later rows are skipped through the
// leido flag. The 1 passed to ReadRows is the number of columns read, so it must match the SELECT.
QVariant TMDOfertas::Primero(const QString& Sql, const QVariantList& Valores) const
{
    fw::db::TDbConnection* c = Conexion();
    QVariant r;
    bool leido = false;
    if (c)
        c->ReadRows(Sql, Valores, 1, [&](const QVariant* v) {
            if (!leido)
                r = v[0];
            leido = true;
        });
    // A NULL becomes an invalid variant. MAX without matching rows still returns one row holding
    // NULL, and this lets callers use isValid() alone to tell "nothing found" from a real value.
    return leido ? (r.isNull() ? QVariant() : r) : QVariant();
}

// ------------------------------------------------------------ totals and states

void TMDOfertas::CalculaTotalesOferta(int NumeroOferta, TTotalesOferta& Totales)
{
    if (NumeroOferta == 0)
        return;
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    QString motivo;
    // Only the three-VAT-types reason is shown to the user; any other failure of the calculation
    // passes without a message, and the caller gets whatever is in Totales.
    if (!fw::funciones::fnTalven_CalculaTotalesOferta(fw::funciones::LectorConexion(*c), NumeroOferta, QString(),
                                                      Totales, &motivo)
        && motivo == fw::funciones::kTresTiposIVA)
        MensajeAviso(motivo);
}

bool TMDOfertas::AsignaEstadoOferta(int NumeroOferta)
{
    if (NumeroOferta == 0)
        return true;
    fw::db::TDbConnection* c = Conexion();
    // The offer is looked up first because an UPDATE that matches no row is not an SQL error, so
    // the write alone could not reveal a missing offer.
    if (!c
        || !Primero(QStringLiteral("SELECT NumeroOferta FROM OFERTA WHERE NumeroOferta = ?"), {NumeroOferta}).isValid())
        return false;
    int abiertas = 0, sustituidas = 0, solicitadas = 0, ofertadas = 0;
    c->ReadRows(QStringLiteral("SELECT Estado, COUNT(*) FROM LOFERTA WHERE NumeroOferta = ? GROUP BY Estado "
                               "ORDER BY Estado"),
                {NumeroOferta}, 2, [&](const QVariant* v) {
                    // States are compared trimmed and without regard to case. A line in any state
                    // other than the three tested adds to no counter, so an offer made up only of
                    // such lines ends as "Resuelta".
                    const QString estado = v[0].toString().trimmed();
                    const int n = static_cast<int>(NumeroDe(v[1]));
                    if (estado.compare(QLatin1String("Solicitada"), Qt::CaseInsensitive) == 0) {
                        solicitadas += n;
                        abiertas += n;
                    } else if (estado.compare(QLatin1String("Ofertada"), Qt::CaseInsensitive) == 0) {
                        ofertadas += n;
                        abiertas += n;
                    } else if (estado.compare(QLatin1String("Sustituida"), Qt::CaseInsensitive) == 0)
                        sustituidas += n;
                });
    // Each later rule overrides the earlier ones.
    QString estado = QStringLiteral("Resuelta");
    if (abiertas == 0 && sustituidas == 0)
        estado = QStringLiteral("Resuelta");
    if (sustituidas > 0)
        estado = QStringLiteral("Sustituida");
    // The order of these tests is the priority, lowest first. Two replaced lines and one offered
    // line set "Sustituida" and then "Ofertada", which is what gets written.
    if (ofertadas > 0)
        estado = QStringLiteral("Ofertada");
    if (solicitadas > 0)
        estado = QStringLiteral("Solicitada");
    if (!c->Exec(QStringLiteral("UPDATE OFERTA SET EstadoGlobal = ? WHERE NumeroOferta = ?"), {estado, NumeroOferta})
             .Ok()) {
        MensajeAviso(textosOfertas::kEstadoNoAsignado);
        return false;
    }
    return true;
}

// Writes only the line. OFERTA.EstadoGlobal is left as it was, so a caller that needs it to follow
// the line must call AsignaEstadoOferta afterwards.
bool TMDOfertas::AsignaEstadoOfertadaLOferta(int NumeroOferta, int Linea)
{
    if (NumeroOferta == 0)
        return true;
    fw::db::TDbConnection* c = Conexion();
    if (!c
        || !c->Exec(QStringLiteral("UPDATE LOFERTA SET Estado = ? WHERE NumeroOferta = ? AND Linea = ?"),
                    {QStringLiteral("Ofertada"), NumeroOferta, Linea})
                .Ok()) {
        MensajeAviso(textosOfertas::kEstadoLineaNoAsignado);
        return false;
    }
    return true;
}

// ------------------------------------------------------------ visits

QDateTime TMDOfertas::FechaUltimaVisita(int CodigoCliente)
{
    if (CodigoCliente == 0)
        return QDateTime();
    return FechaDe(Primero(QStringLiteral("SELECT MAX(Fecha) FROM VISITA WHERE CodigoCliente = ?"), {CodigoCliente}));
}

QDateTime TMDOfertas::FechaProximaVisita(int CodigoCliente)
{
    if (CodigoCliente == 0)
        return QDateTime();
    fw::db::TDbConnection* c = Conexion();
    bool existe = false;
    QDateTime guardada;
    QString frecuenciaTexto, dias;
    if (c)
        c->ReadRows(QStringLiteral("SELECT FechaProximaVisita, FrecuenciaVisita, DiasVisita FROM CLIENTE "
                                   "WHERE Codigo = ?"),
                    {CodigoCliente}, 3, [&](const QVariant* v) {
                        existe = true;
                        guardada = FechaDe(v[0]);
                        frecuenciaTexto = v[1].toString().trimmed();
                        dias = v[2].toString().trimmed();
                    });
    // Tells a missing customer from one whose visit columns are empty: the latter goes on and gets
    // a computed date.
    if (!existe)
        return QDateTime();
    const QDateTime hoy = Hoy();
    QDateTime base = FechaUltimaVisita(CodigoCliente);
    if (!base.isValid())
        base = hoy;
    // Compares dates without their time, so a visit stored for today still counts as pending.
    if (guardada.isValid() && hoy.date() <= guardada.date())
        return guardada;
    bool ok = false;
    // Read as a double and truncated, so "7.5" counts as 7 days; empty or non-numeric text adds no
    // days.
    const int frecuencia = static_cast<int>(frecuenciaTexto.toDouble(&ok));
    const QDate candidata = base.date().addDays(ok ? frecuencia : 0);
    const int d = candidata.dayOfWeek();
    const QStringList items = DigitosDias(dias).split(u',');
    int primero = 0;
    // Takes the first listed day not earlier than the candidate's weekday, which relies on the
    // list being in ascending order. With a candidate on Monday (1) and days "X,V", read as "3,5",
    // item 3 gives 3 - 1 = 2 days more: Wednesday. The first entry that is not a number, or is 0,
    // ends the scan.
    for (int i = 0; i < items.size(); ++i) {
        bool esNumero = false;
        const int item = items.at(i).trimmed().toInt(&esNumero);
        if (!esNumero || item == 0)
            break;
        if (i == 0)
            primero = item;
        if (item >= d)
            return QDateTime(candidata.addDays(item - d), QTime(0, 0));
    }
    // No listed day is left in the candidate's week, so the first listed one of the following week
    // is used. A Saturday (6) candidate with days "L,X" moves 1 - 6 + 7 = 2 days, to Monday.
    return QDateTime(candidata.addDays(primero - d + 7), QTime(0, 0));
}

// ------------------------------------------------------------ numbering

bool TMDOfertas::RangoOfertasWeb(qlonglong& Desde, qlonglong& Hasta)
{
    // Both bounds are cleared first, so a missing row or connection reads as no range rather than
    // leaving the caller's old values.
    Desde = 0;
    Hasta = 0;
    fw::db::TDbConnection* c = Conexion();
    if (c)
        c->ReadRows(QStringLiteral("SELECT RangoOfertasWebDesde, RangoOfertasWebHasta FROM PARAGENE "
                                   "ORDER BY IdRegistro LIMIT 1"),
                    {}, 2, [&](const QVariant* v) {
                        Desde = static_cast<qlonglong>(NumeroDe(v[0]));
                        Hasta = static_cast<qlonglong>(NumeroDe(v[1]));
                    });
    // One bound other than 0 is enough for a range: 0 to 500 counts as configured.
    return Desde != 0 || Hasta != 0;
}

bool TMDOfertas::RangoSerieOfertas(int CodigoSerie, qlonglong& Desde, qlonglong& Hasta)
{
    if (!Primero(QStringLiteral("SELECT Codigo FROM SERIE WHERE Codigo = ?"), {CodigoSerie}).isValid())
        return false;
    int digitos = static_cast<int>(
        NumeroDe(Primero(QStringLiteral("SELECT NumeroDigitos FROM SERIE WHERE Codigo = ?"), {CodigoSerie})));
    // A NULL or out-of-range digit count falls back to 9, the longest length whose numbers all fit
    // in the int that NuevoNumeroOferta returns.
    if (digitos < 4 || digitos > 9)
        digitos = 9;
    const QString codigo = QString::number(CodigoSerie);
    // Pads the series code on the right and cuts it to length: series 12 with 6 digits covers
    // 120000 to 129999.
    Desde = (codigo + QStringLiteral("000000000")).left(digitos).toLongLong();
    Hasta = (codigo + QStringLiteral("999999999")).left(digitos).toLongLong();
    return true;
}

// Only computes the number; no row is written or reserved, so the offer must be stored before
// asking again or the same number comes back.
int TMDOfertas::NuevoNumeroOferta(int CodigoSerie)
{
    RefrescarParametros();
    // The comparison is exact: any text other than "SI", including an empty one, means numbering
    // without series, and CodigoSerie is then ignored.
    if (ParametrosSeries() != QLatin1String("SI")) {
        qlonglong desde = 0, hasta = 0;
        if (!RangoOfertasWeb(desde, hasta))
            return static_cast<int>(NumeroDe(Primero(QStringLiteral("SELECT MAX(NumeroOferta) FROM OFERTA"), {})) + 1);
        const qlonglong m = static_cast<qlonglong>(NumeroDe(
                                Primero(QStringLiteral("SELECT MAX(NumeroOferta) FROM OFERTA WHERE NumeroOferta < ? "
                                                       "OR NumeroOferta > ?"),
                                        {desde, hasta})))
                            + 1;
        // With a web range of 5000 to 5999, a highest outside number of 4999 gives 5000, which
        // falls inside, so 6000 is returned; a highest of 6200 simply gives 6201.
        return static_cast<int>(m < desde || m > hasta ? m : hasta + 1);
    }
    qlonglong desde = 0, hasta = 0;
    if (!RangoSerieOfertas(CodigoSerie, desde, hasta))
        return -1;
    const QVariant maximo =
        Primero(QStringLiteral("SELECT MAX(NumeroOferta) FROM OFERTA WHERE NumeroOferta >= ? AND NumeroOferta <= ?"),
                {desde, hasta});
    // A series without offers starts one above its lower bound: for 120000 to 129999 the first
    // number is 120001. The validity test matters here, since reading the missing maximum as 0
    // would give 1, outside the series.
    return static_cast<int>(maximo.isValid() ? static_cast<qlonglong>(NumeroDe(maximo)) + 1 : desde + 1);
}

TSeleccionInicialOfertas& SeleccionInicialOfertas()
{
    // One object for the whole program, built on the first call. It is returned by reference, so
    // what one screen writes stays there until another reads or resets it.
    static TSeleccionInicialOfertas seleccion;
    return seleccion;
}
