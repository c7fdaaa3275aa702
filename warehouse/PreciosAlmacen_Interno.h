#pragma once
// What the price, rate and price agreement routines of the warehouse module
// share: whole rows read by name on the module's connection (a statement
// that fails is a row that is not there, and says so through a flag), the
// general parameters they read, the VAT and surcharge tables, and the
// decimals of a currency.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace fw::db {
class TDbConnection;
}

namespace preciosAlmacen {

// One row with its column names and kinds; Existe is false when the
// statement found nothing or failed.
struct TRegistro {
    bool Existe = false;
    QStringList Nombres;
    QList<bool> Textos; // true for a column that holds text (not a number or a date)
    QVariantList Valores;

    int Indice(const QString& Campo) const;
    bool Tiene(const QString& Campo) const { return Indice(Campo) >= 0; }
    QVariant Valor(const QString& Campo) const;
    bool EsTexto(const QString& Campo) const;
    QString Texto(const QString& Campo) const;
    double Numero(const QString& Campo) const;
};

// The rows of a statement, every value bound; none when it fails
// (Correcta, when given, tells whether it ran).
QList<TRegistro> Registros(fw::db::TDbConnection* Conexion, const QString& SentenciaSQL, const QVariantList& Valores,
                           bool* Correcta = nullptr);
// The first row of a statement.
TRegistro Registro(fw::db::TDbConnection* Conexion, const QString& SentenciaSQL, const QVariantList& Valores,
                   bool* Correcta = nullptr);
// The first value of the first row; invalid when there is none.
QVariant ValorSentencia(fw::db::TDbConnection* Conexion, const QString& SentenciaSQL, const QVariantList& Valores);

// A value as a number: null, empty or unreadable gives 0. Texts read in
// either decimal form.
double NumeroDeValor(const QVariant& Valor);

// The first row of a statement as Registro reads it; while a scope of
// TMemoriaEspecificaciones is open, read once for the same connection,
// statement and values, and kept.
TRegistro RegistroRecordado(fw::db::TDbConnection* Conexion, const QString& SentenciaSQL, const QVariantList& Valores);
// The whole row of an article (ARTICULO) and of a customer (CLIENTE), as
// RegistroRecordado reads them: every question of a line about the same
// article or customer shares one read while a scope is open.
TRegistro Articulo(fw::db::TDbConnection* Conexion, const QString& CodigoArticulo);
TRegistro Cliente(fw::db::TDbConnection* Conexion, int CodigoCliente);
// The row of the general parameters (PARAGENE), as RegistroRecordado
// reads it; none when it cannot be read.
TRegistro ParametrosGenerales(fw::db::TDbConnection* Conexion);
// A general parameter (PARAGENE) as text, trimmed; empty when it cannot
// be read.
QString ParametroGeneral(fw::db::TDbConnection* Conexion, const QString& Campo);

// The VAT and surcharge percentages of a VAT type: 0 for type 0 and for
// a type outside 0 to 5 (the tables hold six entries); types 1 to 5 are
// the general parameters Iva1..Iva5 and Recargo1..Recargo5.
double PorcentajeIVA(fw::db::TDbConnection* Conexion, int Tipo);
double PorcentajeRgo(fw::db::TDbConnection* Conexion, int Tipo);

// The decimals of a currency; false when the currency does not exist or
// cannot be read.
bool DecimalesMoneda(fw::db::TDbConnection* Conexion, int CodigoMoneda, int& Decimales);

// The line amount (quantity times price, then the three discounts in
// cascade, rounded to Decimales after each step) is the order-line
// functions' own: fw::funciones::ImporteLineaEnCascada.

} // namespace preciosAlmacen
