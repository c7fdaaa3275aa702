// The supplier-offer query: its ranges, statement, totals of each offer
// and the colour of resolved offers.
#include "purchasing/TfOPROCOFE.h"

#include "common/services/Aspecto.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDatabase.h" // TZRBQuery.h needs it whole
#include "data/TZRBQuery.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemDataSet.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDOfProveedor.h"
#include "purchasing/TotalesCompras.h"
#include "tools/TfGENEVDET.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>

using fw::db::TColumnKind;

namespace tfOproCofe {

// The upper end that IniciarSeleccion proposes for the reference range, which the statement
// compares as text.
const QString kHastaReferencia = QStringLiteral("zzzzzzzzzzzzzzzzzzzz");

// Positions of the columns within a row. They must follow the order of DefinirColumnas in the
// constructor, since CalcularCamposFilas reads and writes cells by these numbers; the first eight
// also follow the SELECT list of SentenciaConsulta. A column added in one place has to be added at
// the same position in the others.
enum EColumna {
    cOfeNumero,
    cOfeFecha,
    cOfeValidez,
    cOfeProveedor,
    cOfeNombre,
    cOfeReferencia,
    cOfeMoneda,
    cOfeEstado,
    cOfeAbreviatura,
    cOfeBase,
    cOfeTotal
};

} // namespace tfOproCofe

using namespace tfOproCofe;

TfOPROCOFE::TfOPROCOFE(QWidget* Parent)
    : TfConsultaDocumentos(QStringLiteral("fOPROCOFE"), Titulo(), QStringLiteral("C.Ofertas"),
                           QStringLiteral("Consulta de Ofertas"), QStringLiteral("Proveedor"),
                           QStringLiteral(";NumeroOferta"), Parent)
{
    // The first argument of each range, 0 to 4, is different. The edits are created by these calls
    // and stay null until then, so every use of them has to come later.
    CrearRangoProveedor(0, EditDesdeProveedor, EditHastaProveedor, true);
    CrearRango(1, QStringLiteral("Desde N.Referencia"), QStringLiteral("NuestraReferencia"), EditDesdeNuestraReferencia,
               EditHastaNuestraReferencia, 180, 20);
    CrearRango(2, QStringLiteral("Desde F.Oferta"), QStringLiteral("FOferta"), EditDesdeFOferta, EditHastaFOferta);
    CrearRango(3, QStringLiteral("Desde F.Validez"), QStringLiteral("FValidez"), EditDesdeFValidez, EditHastaFValidez);
    CrearRango(4, QStringLiteral("Desde Nº Oferta"), QStringLiteral("Oferta"), EditDesdeOferta, EditHastaOferta);
    CopiarAlSalir(EditDesdeNuestraReferencia, EditHastaNuestraReferencia);

    // Sort fields are joined by ";". Each ordering ends in NumeroOferta, so offers equal in the
    // fields before it, such as two of the same supplier and day, come out by number.
    PorProveedor = CrearOrdenacion(QStringLiteral("PorProveedor"), QStringLiteral("Por Proveedor"),
                                   QStringLiteral("CodigoProveedor;Fecha;NumeroOferta"));
    PorFechaOferta = CrearOrdenacion(QStringLiteral("PorFechaOferta"), QStringLiteral("Por Fecha Oferta"),
                                     QStringLiteral("Fecha;NumeroOferta"));
    PorFechaValidez = CrearOrdenacion(QStringLiteral("PorFechaValidez"), QStringLiteral("Por Fecha Validez"),
                                      QStringLiteral("FechaValidez;NumeroOferta"));
    PorNumeroOferta = CrearOrdenacion(QStringLiteral("PorNumeroOferta"), QStringLiteral("Por Nº Oferta"),
                                      QStringLiteral("NumeroOferta"));
    PorNuestraReferencia =
        CrearOrdenacion(QStringLiteral("PorNuestraReferencia"), QStringLiteral("Por Nuestra Referencia"),
                        QStringLiteral("NuestraReferencia;Fecha;NumeroOferta"));
    // The two situations are created in the order in which SentenciaConsulta lists their words,
    // Ofertada and then Resuelta; keep both orders alike.
    Ofertadas = CrearSituacion(QStringLiteral("Ofertadas"), QStringLiteral("Ofertadas"), true);
    Resueltas = CrearSituacion(QStringLiteral("Resueltas"), QStringLiteral("Resueltas"), false);
    ValoracionEnMonedaBase = new QCheckBox(QStringLiteral("Valoración en Moneda Base"), this);
    ValoracionEnMonedaBase->setObjectName(QStringLiteral("ValoracionEnMonedaBase"));
    ValoracionEnMonedaBase->setChecked(true);
    Seleccion->addWidget(ValoracionEnMonedaBase, 2, 5);

    // The first eight columns are filled by the statement. The three marked true at the end are
    // absent from the SELECT, and CalcularCamposFilas fills them. CodigoMoneda has no title or
    // width, but must be read because the abbreviation is looked up with it.
    DefinirColumnas({{QStringLiteral("NumeroOferta"), TColumnKind::Integer, 0, QStringLiteral("Nº Oferta"), 70},
                     {QStringLiteral("Fecha"), TColumnKind::DateTime, 0, QStringLiteral("Fecha"), 80},
                     {QStringLiteral("FechaValidez"), TColumnKind::DateTime, 0, QStringLiteral("F. Validez"), 80},
                     {QStringLiteral("CodigoProveedor"), TColumnKind::Integer, 0, QStringLiteral("Proveedor"), 70},
                     {QStringLiteral("Nombre"), TColumnKind::Text, 40, QStringLiteral("Nombre"), 200},
                     {QStringLiteral("NuestraReferencia"), TColumnKind::Text, 40, QString(), 0},
                     {QStringLiteral("CodigoMoneda"), TColumnKind::SmallInt, 0, QString(), 0},
                     {QStringLiteral("EstadoGlobal"), TColumnKind::Text, 10, QString(), 0},
                     {QStringLiteral("AbreviaturaMoneda"), TColumnKind::Text, 5, QStringLiteral("Mon"), 40, true},
                     {QStringLiteral("BaseImponible"), TColumnKind::Float, 0, QStringLiteral("B.Imponible"), 90, true},
                     {QStringLiteral("TotalOferta"), TColumnKind::Float, 0, QStringLiteral("Total Oferta"), 90, true}});
    // The columns after the amounts, in the grid's order.
    DBGrid1->SetColumns(DBGrid1->Columns()
                        << ColumnaRejilla("NuestraReferencia", QStringLiteral("Nuestra Referencia"), 140)
                        << ColumnaRejilla("EstadoGlobal", QStringLiteral("Estado Global"), 80));
    // The comparison is with the exact word stored in EstadoGlobal. An invalid QColor means that
    // the row gets no colour of its own.
    DBGrid1->OnColorFila = [](fw::dataset::TDataSet& D) {
        return D.FieldByName(QStringLiteral("EstadoGlobal"))->AsString() == QLatin1String("Resuelta")
                   ? GetBetterColor(Qt::red)
                   : QColor();
    };
    // Each total panel is tied to its column by field name, so the names must match those given in
    // DefinirColumnas.
    EditTotalBaseImponible = CrearPanelTotal(QStringLiteral("EditTotalBaseImponible"),
                                             QStringLiteral("Total B.Imponible"), QStringLiteral("BaseImponible"), 3);
    EditTotalTotalOferta = CrearPanelTotal(QStringLiteral("EditTotalTotalOferta"), QStringLiteral("Total Ofertas"),
                                           QStringLiteral("TotalOferta"), 3);
    // The offer entry is described by its class, form and table names, with NumeroOferta as the
    // field on both sides that links it to the current row.
    DefinirAcceso(QStringLiteral("pbAccederA_IntroduccionOfertas"),
                  QStringLiteral("Acceso a la Introducción de Ofertas"),
                  {QStringLiteral("TfOPROOFER"), QStringLiteral("fOPROOFER"),
                   QStringLiteral("Introducción de Ofertas de Proveedor"), QStringLiteral("Table1"),
                   QStringLiteral("NumeroOferta"), QStringLiteral("NumeroOferta")});
    // The handler is given by name as text, so the compiler does not notice if
    // VerDetalledeOfertaClick is renamed; this string has to change with it.
    VerDetalledeOferta =
        AgregarItemDetalle(QStringLiteral("VerDetalledeOferta"), QStringLiteral("&Ver Detalle de Oferta"),
                           QStringLiteral("VerDetalledeOfertaClick"));
    resize(1000, 620);
    // Called last, when the ranges, orderings, situations, columns and actions above already
    // exist.
    FormCreate(this);
}

void TfOPROCOFE::VerDetalledeOfertaClick(QObject*)
{
    // LOFERTAP is the table of the offer lines, as OFERTAP is that of the offers themselves.
    VerDetalleLineasOferta(QStringLiteral("LOFERTAP"), QStringLiteral("Fecha"));
}

TfOPROCOFE::~TfOPROCOFE() = default;

void TfOPROCOFE::IniciarSeleccion()
{
    // The year comes from the data module's date, not directly from QDate. In 2024 the offer dates
    // would run from 1/1/2024 to 31/12/2024.
    const QString anio = QString::number(TModuloDatosModulo::Hoy().date().year());
    EditDesdeProveedor->setText(QStringLiteral("0"));
    EditHastaProveedor->setText(QStringLiteral("999999999"));
    EditDesdeNuestraReferencia->clear();
    EditHastaNuestraReferencia->setText(kHastaReferencia);
    EditDesdeFOferta->setText(QStringLiteral("1/1/") + anio);
    EditHastaFOferta->setText(QStringLiteral("31/12/") + anio);
    // The lower validity date starts blank, which ValidarRangos accepts. The upper one is filled,
    // so the first query is limited to validity dates up to the end of the year.
    EditDesdeFValidez->clear();
    EditHastaFValidez->setText(QStringLiteral("31/12/") + anio);
    EditDesdeOferta->setText(QStringLiteral("0"));
    EditHastaOferta->setText(QStringLiteral("999999999"));
    TerminarIniciarSeleccion(EditDesdeProveedor);
}

bool TfOPROCOFE::ValidarRangos()
{
    // The && chain stops at the first value that fails, so the remaining ones in this group are
    // not checked until it is corrected.
    bool correcto = ValidarFecha(EditDesdeFOferta->text(), QStringLiteral("Desde Fecha Oferta"))
                    && ValidarFecha(EditHastaFOferta->text(), QStringLiteral("Hasta Fecha Oferta"))
                    && ValidarEntero(EditDesdeProveedor->text(), QStringLiteral("Desde Proveedor"))
                    && ValidarEntero(EditHastaProveedor->text(), QStringLiteral("Hasta Proveedor"))
                    && ValidarEntero(EditDesdeOferta->text(), QStringLiteral("Desde Nº Oferta"))
                    && ValidarEntero(EditHastaOferta->text(), QStringLiteral("Hasta Nº Oferta"));
    // The validity dates are optional: a blank one is accepted, and only a typed one is checked.
    // These checks run even if the group above failed, and can only turn the result to false.
    if (!EditDesdeFValidez->text().trimmed().isEmpty()
        && !ValidarFecha(EditDesdeFValidez->text(), QStringLiteral("Desde Fecha Validez")))
        correcto = false;
    if (!EditHastaFValidez->text().trimmed().isEmpty()
        && !ValidarFecha(EditHastaFValidez->text(), QStringLiteral("Hasta Fecha Validez")))
        correcto = false;
    // At least one situation is required, because SentenciaConsulta builds its IN list from the
    // situations and an empty list would not be a valid condition.
    if (!Ofertadas->isChecked() && !Resueltas->isChecked()) {
        MensajeAviso(QStringLiteral("¡Debe seleccionar al menos una Situación!"));
        return false;
    }
    return correcto;
}

// Builds the text and its values side by side. Placeholders are matched by position, so each piece
// that adds a "?" must add its value to Valores at the same point in the sequence.
QString TfOPROCOFE::SentenciaConsulta(QVariantList& Valores)
{
    // Emptied for each new statement, so that a currency abbreviation changed since the last run
    // is read again.
    fAbreviaturas.clear();
    QString join, where;
    // The analysis groups give a join, placed after FROM, and a condition, added further down. The
    // text passed links the supplier table to the offer through the alias O.
    CondicionesGrupos(QStringLiteral("PROVEEDR=O.CodigoProveedor"), join, where);
    QString sql = QStringLiteral("SELECT O.NumeroOferta, O.Fecha, O.FechaValidez, O.CodigoProveedor, O.Nombre, "
                                 "O.NuestraReferencia, O.CodigoMoneda, O.EstadoGlobal FROM OFERTAP O ")
                  + join
                  + QStringLiteral(" WHERE O.NumeroOferta >= ? AND O.NumeroOferta <= ? AND O.CodigoProveedor >= ? "
                                   "AND O.CodigoProveedor <= ? AND O.NuestraReferencia >= ? AND "
                                   "O.NuestraReferencia <= ? AND O.Fecha >= ? AND O.Fecha <= ?");
    // Eight values for the eight placeholders above, in the same order: number, supplier,
    // reference and offer date, each with its lower and then its upper end. The numbers rely on
    // ValidarRangos, since toLongLong turns text that is not a number into 0. The references are
    // bound as typed, without trimming.
    Valores = {EditDesdeOferta->text().trimmed().toLongLong(),
               EditHastaOferta->text().trimmed().toLongLong(),
               EditDesdeProveedor->text().trimmed().toLongLong(),
               EditHastaProveedor->text().trimmed().toLongLong(),
               EditDesdeNuestraReferencia->text(),
               EditHastaNuestraReferencia->text(),
               TextoAFechaHoraDef(EditDesdeFOferta->text()),
               TextoAFechaHoraDef(EditHastaFOferta->text())};
    // CondicionesGrupos receives no list of values, so its condition must hold no placeholder; one
    // here would shift all the values that follow.
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" AND ") + where;
    // Receives Valores so that the validity dates can add theirs. The call has to stay between the
    // eight fixed values and the states, as its text does in the statement.
    sql += CondicionFechasOpcionales(QStringLiteral("O.FechaValidez"), EditDesdeFValidez, EditHastaFValidez, Valores);
    const QStringList estados = PalabrasSituacion({QStringLiteral("Ofertada"), QStringLiteral("Resuelta")});
    // Writes one placeholder per state: two states give "IN (?,?)" and one gives "IN (?)". The
    // loop below then adds the words in the same order.
    sql +=
        QStringLiteral(" AND O.EstadoGlobal IN (") + QStringList(estados.size(), QStringLiteral("?")).join(u',') + u')';
    for (const QString& e : estados)
        Valores << e;
    return sql;
}

// Completes the rows with what the statement does not bring: base, total and currency
// abbreviation. The amounts of all the rows come from a single call, and the abbreviations from
// the base currency or from a lookup by code.
void TfOPROCOFE::CalcularCamposFilas(QList<fw::dataset::TFila>& Filas)
{
    fw::db::TDbConnection* c = TMDOfProveedor::Conexion();
    const bool enBase = ValoracionEnMonedaBase->isChecked();
    // The totals of every offer read, at once.
    QList<int> numeros;
    for (const fw::dataset::TFila& fila : Filas)
        numeros << fila.at(cOfeNumero).toInt();
    QHash<int, fw::funciones::TTotalesCompra> totales;
    // The mode text "EnMonedaBase" asks for amounts in the base currency, and an empty one for the
    // offer's own. Without a connection the call is skipped and the hash stays empty.
    if (c)
        fw::funciones::CalculaTotalesDocumentosCompra(*c, fw::funciones::TDocumentoCompra::Oferta, numeros,
                                                      enBase ? QStringLiteral("EnMonedaBase") : QString(), totales);
    for (fw::dataset::TFila& fila : Filas) {
        // QHash::value gives a default-constructed result for an offer that has no totals, so a
        // missing entry neither fails nor adds anything to the hash.
        const fw::funciones::TTotalesCompra t = totales.value(fila.at(cOfeNumero).toInt());
        fila[cOfeBase] = t.BaseImponible;
        fila[cOfeTotal] = t.Total;
        // In the base currency every row carries the same abbreviation, so the lookup by currency
        // code below is not needed.
        if (enBase) {
            fila[cOfeAbreviatura] = TModuloDatos::AbreviaturaMonedaBase;
            continue;
        }
        const int moneda = fila.at(cOfeMoneda).toInt();
        // Each currency is looked up once per statement: 200 offers in 3 currencies cost 3
        // queries, not 200. An empty answer is also kept, so a code without an abbreviation is not
        // asked for again on every row.
        if (!fAbreviaturas.contains(moneda))
            fAbreviaturas.insert(moneda, c ? compras::Primero(*c,
                                                              QStringLiteral("SELECT Abreviatura FROM MONEDA WHERE "
                                                                             "Codigo = ?"),
                                                              {moneda})
                                                 .toString()
                                           : QString());
        fila[cOfeAbreviatura] = fAbreviaturas.value(moneda);
    }
}

// Decides on a row already read, by the situation filters and without a new query. The words must
// be the ones SentenciaConsulta searches for, and a row in any other state is rejected.
bool TfOPROCOFE::AceptarFila(fw::dataset::TDataSet& Fila)
{
    const QString estado = Fila.FieldByName(QStringLiteral("EstadoGlobal"))->AsString();
    return (SituacionFiltrada(Ofertadas) && estado == QLatin1String("Ofertada"))
           || (SituacionFiltrada(Resueltas) && estado == QLatin1String("Resuelta"));
}

// The name is that of the access button defined in the constructor plus "Click"; the work is done
// by the handler common to the document queries.
void TfOPROCOFE::pbAccederA_IntroduccionOfertasClick(QObject* Sender)
{
    pbAccesoClick(Sender);
}
