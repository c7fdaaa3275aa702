#pragma once
// What the fiscal checks and the validation reports before invoicing share:
// the company's fiscal setting, the tax authorities' services that app/
// installs, the markup of a finding line and the temporary tables named in
// the options.
#include <QDateTime>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <memory>
#include <optional>

namespace fw::db {
class TDbConnection;
struct TColumnInfo;
}

// What the reports say when the installation lacks a tax authority's
// service (TMDFacturacion::ServiciosFiscales(), installed by app/).
inline const QString kTicketBAINoDisponible = QStringLiteral("Error: No está disponible el servicio de TicketBAI.");
inline const QString kVRQNoDisponible = QStringLiteral("Error: No está disponible el servicio de VRQ.");

// The company's fiscal setting, read when asked: the general parameters
// (TieneTicketBAI, TieneVRQ and OrganismoTributario are worked out from
// the company's configuration) and the certificates' settings.
struct TEntornoFiscalFactura {
    bool TicketBAI = false;
    bool VRQ = false;
    QString OrganismoTributario;
    QString RazonSocial;
    QString CIF;
    QString CodigoEpigrafe;
    QString HuellaFirmaElectronica;
    QString HuellaOrganismoTributario;
    QString TipoUbicacionCertificado;
};
TEntornoFiscalFactura LeerEntornoFiscalFactura();

// The value of "Clave" in Opciones up to the first of Fin (or the end),
// trimmed; empty when the key is not there.
QString OpcionFactura(const QString& Opciones, const QString& Clave, const QString& Fin);
// A table named in the options, when it is a plain table name (letters,
// digits and "_"), perhaps qualified by its database as working tables
// are: it is written into statements, so nothing else passes.
bool EsNombreTablaFactura(const QString& Nombre);
// The columns of a table (perhaps qualified by its database) as the
// connection's catalog gives them; while a transaction is open (the
// invoicing lock on SQLite is one) as last read on that connection, so that
// a run that writes the same table for every note reads them once. Empty
// when the table is not there. A statement that fails on them forgets them.
QList<fw::db::TColumnInfo> ColumnasTablaFactura(fw::db::TDbConnection& c, const QString& Tabla);
void OlvidarColumnasTablaFactura(fw::db::TDbConnection& c, const QString& Tabla);
// The columns of rows read by name: their names in order and the place of
// each, found without regard to case as the first column of that name
// (-1 when there is none). Made once for the rows of one statement.
class TColumnasFilaFactura {
public:
    explicit TColumnasFilaFactura(QStringList Nombres);
    const QStringList& Nombres() const { return fNombres; }
    int Indice(QStringView Nombre) const;
    int Indice(QLatin1String Nombre) const;

private:
    template <typename T> int Buscar(T Nombre) const;
    QStringList fNombres;
    // Open addressing by the name's hash without regard to case: the place
    // + 1 of a column, 0 where none.
    QList<int> fLugares;
};
// A row read by name: its values in the order of its columns (the data
// layer's row, fw::dataset::TFila, the same list type), and the columns
// shared by the rows of its statement.
struct TFilaFactura {
    std::shared_ptr<const TColumnasFilaFactura> Columnas;
    QVariantList Valores;
    int Cuenta() const { return static_cast<int>(Valores.size()); }
    QString NombreCampo(int i) const { return Columnas ? Columnas->Nombres().value(i) : QString(); }
    QVariant Valor(int i) const { return i >= 0 && i < Valores.size() ? Valores.at(i) : QVariant(); }
    // The value of a column (an invalid one when the row has none).
    QVariant Valor(QStringView Campo) const { return Valor(Columnas ? Columnas->Indice(Campo) : -1); }
    QVariant Valor(QLatin1String Campo) const { return Valor(Columnas ? Columnas->Indice(Campo) : -1); }
};
// The first row of a statement by column name; false when none. "SELECT *
// FROM <table> …" is read with the table's columns named; with Usadas, only
// those of them the table has (the others read as columns the row lacks):
// a reader names there every column it asks the row for.
bool LeerFilaFactura(fw::db::TDbConnection& c, const QString& Sql, const QVariantList& Valores, TFilaFactura& Fila,
                     const QStringList* Usadas = nullptr);
// The columns the invoicing's checks and preparation ask of the rows they
// read whole: the note (ALBARAN), its customer (CLIENTE), the customer's
// invoice address (DIRCCION) and the invoice checked before it is made
// (FACTURA's columns: the prepared invoice, a provisional one). Every
// reader of one of these rows names the same list, so that while a run is
// in course the row read once serves all of them.
const QStringList& ColumnasNotaFactura();
const QStringList& ColumnasClienteFactura();
const QStringList& ColumnasDireccionFactura();
const QStringList& ColumnasFacturaComprobada();
// While an invoicing run's reading is in course and it already read the
// note's row ("SELECT * FROM ALBARAN WHERE NumeroAlbaran = ?" with
// ColumnasNotaFactura()): true,
// Hallada whether the note exists and Fila its row. False when the row is
// not among those read for the run (the caller reads it).
bool AlbaranLeidoFactura(fw::db::TDbConnection& c, int NumeroAlbaran, TFilaFactura& Fila, bool& Hallada);
// The first column of a statement's first row (an invalid value when there
// is none), read as the connection's kept statement: for the reads of fixed
// text an invoicing run repeats for every note.
QVariant ValorFactura(fw::db::TDbConnection& c, const QString& Sql, const QVariantList& Valores = {});
// Every series in the order of its code: its width as written
// (NumeroDigitos) and its function. While a reading of the parameters is in
// course (an invoicing run's note), read once for it in one statement: the
// run writes no series. Null when there is no reading in course or the read
// failed.
struct TSerieFactura {
    int Codigo = 0;
    QVariant NumeroDigitos;
    QString Funcion;
    // The series' accounting company as read, when the table has the column.
    std::optional<QVariant> EmpresaContable;
};
const QList<TSerieFactura>* SeriesLecturaFactura(fw::db::TDbConnection& c);
// The function of a series (trimmed; empty for none): from the series read
// once while a reading is in course, else read.
QString FuncionSerieLecturaFactura(fw::db::TDbConnection& c, int Serie);
// fw::funciones::GetSerie (the series of a document number with that
// function), over the series read once while a reading is in course.
int SerieDeNumeroFactura(fw::db::TDbConnection& c, qlonglong Numero, const QString& Funcion);
// The connection of the general database (the companies, their chain
// groups). The invoicing run's working tables are the company
// connection's own: they are read through TMDFacturacion::Conexion().
fw::db::TDbConnection* ConexionGeneralFactura();

// The text of one finding: its marker ("$Error$" or "$Warning$"), " - ",
// the label in bold and the reference in bold red (both left out when the
// label is empty; the reference escaped), ". " and the message (already
// marked up), CR LF.
QString LineaComprobacion(const QString& Marcador, const QString& Etiqueta, const QString& Referencia,
                          const QString& Mensaje);
// A field's name as the messages show it (blue).
QString CampoComprobacion(const QString& Nombre);

// The parts of Texto between separators without repetitions, in their
// first order, each followed by the separator but the last, which keeps it
// only when Texto ended with it.
void QuitarLineasRepetidas(const QString& Texto, const QString& Separador, QString& Resultado);
