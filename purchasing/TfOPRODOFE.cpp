// The supplier-offer line query: its ranges, statement, the ordered
// quantity and amount of each line and the component of subcontracted
// operations.
#include "purchasing/TfOPRODOFE.h"

#include "common/services/Aspecto.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/Field.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDOfProveedor.h"
#include "warehouse/FuncionesPedidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

using fw::db::TColumnKind;

namespace tfOproDofe {

// Lists supplier-offer lines within ranges and states, and adds to each line what purchase orders
// took from it. The constructor describes ranges, orders, columns and totals to the base class;
// IniciarSeleccion fills the limits and ValidarRangos checks them. SentenciaConsulta builds the
// statement, CalcularCampos fills the last four columns of a row, and AceptarFila then tests the
// article, so it needs CalcularCampos to have run first. Rows are addressed by position: EColumna,
// the SELECT list and DefinirColumnas have to keep the same order, with the four computed columns
// at the end.
enum EColumna {
    cDetNumero,
    cDetLinea,
    cDetArticulo,
    cDetDescripcion,
    cDetCantidad,
    cDetPrecio,
    cDetDto1,
    cDetDto2,
    cDetDto3,
    cDetImporte,
    cDetFechaEntrega,
    cDetEstado,
    cDetFechaOferta,
    cDetProveedor,
    cDetValidez,
    cDetRevision,
    cDetReferencia,
    cDetMoneda,
    cDetCambio,
    cDetAceptada,
    cDetImporteAceptado,
    cDetArticulo2,
    cDetNombreProveedor
};

} // namespace tfOproDofe

using namespace tfOproDofe;

TfOPRODOFE::TfOPRODOFE(QWidget* Parent)
    : TfConsultaDocumentos(QStringLiteral("fOPRODOFE"), Titulo(), QStringLiteral("O.Proveedor"),
                           QStringLiteral("Consulta de Ofertas"), QStringLiteral("Articulo,Proveedor"),
                           QStringLiteral(";NumeroOferta;Linea"), Parent)
{
    PreguntarDemasiadasFilas = false;
    // The edit pointers start as null in the class and nothing else here gives them a value, so
    // the ranges have to be created before CopiarAlSalir, IniciarSeleccion or the statement uses
    // them.
    CrearRango(0, QStringLiteral("Desde F.Oferta"), QStringLiteral("FOferta"), EditDesdeFOferta, EditHastaFOferta);
    CrearRangoArticulo(1, EditDesdeArticulo, EditHastaArticulo);
    CrearRangoProveedor(2, EditDesdeProveedor, EditHastaProveedor);
    CrearRango(3, QStringLiteral("Desde F.Validez"), QStringLiteral("FValidez"), EditDesdeFValidez, EditHastaFValidez);
    CrearRango(4, QStringLiteral("Desde N.Referencia"), QStringLiteral("NuestraReferencia"), EditDesdeNuestraReferencia,
               EditHastaNuestraReferencia, 180, 20);
    CopiarAlSalir(EditDesdeNuestraReferencia, EditHastaNuestraReferencia);

    // The orders name columns of the definition further down, so a column renamed there has to be
    // renamed here too. Four of them end in NumeroOferta;Linea, which keeps the lines of one offer
    // in sequence when supplier, date or article are equal.
    PorProveedor = CrearOrdenacion(QStringLiteral("PorProveedor"), QStringLiteral("Por Proveedor"),
                                   QStringLiteral("CodigoProveedor;FechaOferta;NumeroOferta;Linea"));
    PorNuestraReferencia = CrearOrdenacion(QStringLiteral("PorNuestraReferencia"), QStringLiteral("Por N.Referencia"),
                                           QStringLiteral("NuestraReferencia;FechaOferta"));
    PorFechaOferta = CrearOrdenacion(QStringLiteral("PorFechaOferta"), QStringLiteral("Por Fecha Oferta"),
                                     QStringLiteral("FechaOferta;NumeroOferta;Linea"));
    PorArticulo = CrearOrdenacion(QStringLiteral("PorArticulo"), QStringLiteral("Por Artículo"),
                                  QStringLiteral("CodigoArticulo;NumeroOferta;Linea"));
    PorFechaValidez = CrearOrdenacion(QStringLiteral("PorFechaValidez"), QStringLiteral("Por Fecha Validez"),
                                      QStringLiteral("FechaValidez;NumeroOferta;Linea"));
    // The states are chosen by the statement: each box runs it again.
    Ofertadas = CrearSituacion(QStringLiteral("Ofertadas"), QStringLiteral("Ofertadas"), true,
                               QStringLiteral("pbSituacionClick"));
    // The click handler is passed as text, so the compiler does not notice if pbSituacionClick is
    // renamed in the class.
    Aceptadas = CrearSituacion(QStringLiteral("Aceptadas"), QStringLiteral("Aceptadas"), false,
                               QStringLiteral("pbSituacionClick"));
    Denegadas = CrearSituacion(QStringLiteral("Denegadas"), QStringLiteral("Denegadas"), false,
                               QStringLiteral("pbSituacionClick"));

    using TC = TColumnKind;
    // Same order as EColumna. The first nineteen columns come from the SELECT list; the four with
    // the closing true are not in it and get their values in CalcularCampos.
    DefinirColumnas({{QStringLiteral("NumeroOferta"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("Linea"), TC::SmallInt, 0, QString(), 0},
                     {QStringLiteral("CodigoArticulo"), TC::Text, 30, QString(), 0},
                     {QStringLiteral("Descripcion"), TC::Text, 40, QString(), 0},
                     {QStringLiteral("Cantidad"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Precio"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Dto1"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Dto2"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Dto3"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Importe"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("FechaEntrega"), TC::DateTime, 0, QString(), 0},
                     {QStringLiteral("Estado"), TC::Text, 10, QString(), 0},
                     {QStringLiteral("FechaOferta"), TC::DateTime, 0, QString(), 0},
                     {QStringLiteral("CodigoProveedor"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("FechaValidez"), TC::DateTime, 0, QString(), 0},
                     {QStringLiteral("Revision"), TC::Text, 10, QString(), 0},
                     {QStringLiteral("NuestraReferencia"), TC::Text, 40, QString(), 0},
                     {QStringLiteral("CodigoMoneda"), TC::SmallInt, 0, QString(), 0},
                     {QStringLiteral("Cambio"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("CantidadAceptada"), TC::Float, 0, QString(), 0, true},
                     {QStringLiteral("ImporteAceptado"), TC::Float, 0, QString(), 0, true},
                     {QStringLiteral("CodigoArticulo2"), TC::Text, 30, QString(), 0, true},
                     {QStringLiteral("NombreProveedor"), TC::Text, 40, QString(), 0, true}});
    // These columns go by name, so their order is free. The article shown is CodigoArticulo2, the
    // component for a subcontracted operation; CodigoArticulo stays in the row without a grid
    // column because the cell colour and CalcularCampos read it.
    DBGrid1->SetColumns({ColumnaRejilla("NuestraReferencia", QStringLiteral("Nuestra Referencia"), 130),
                         ColumnaRejilla("NumeroOferta", QStringLiteral("N. Oferta"), 60),
                         ColumnaRejilla("Revision", QStringLiteral("Revisión"), 55),
                         ColumnaRejilla("FechaOferta", QStringLiteral("Fecha Oferta"), 80),
                         ColumnaRejilla("FechaValidez", QStringLiteral("Fecha Validez"), 80),
                         ColumnaRejilla("CodigoArticulo2", QStringLiteral("Artículo"), 110),
                         ColumnaRejilla("Estado", QStringLiteral("Estado"), 70),
                         ColumnaRejilla("Cantidad", QStringLiteral("C. Ofertada"), 70),
                         ColumnaRejilla("Importe", QStringLiteral("I. Ofertado"), 80),
                         ColumnaRejilla("CantidadAceptada", QStringLiteral("C. Aceptada"), 70),
                         ColumnaRejilla("ImporteAceptado", QStringLiteral("I. Aceptado"), 80),
                         ColumnaRejilla("Descripcion", QStringLiteral("Descripción"), 180),
                         ColumnaRejilla("NombreProveedor", QStringLiteral("Nombre Proveedor"), 160)});
    // Estado is compared exactly, capitals included. A line that is neither accepted nor denied
    // returns an invalid QColor, which stands for no colour of its own.
    DBGrid1->OnColorFila = [](fw::dataset::TDataSet& D) {
        const QString e = D.FieldByName(QStringLiteral("Estado"))->AsString();
        return e == QLatin1String("Aceptada")   ? GetBetterColor(Qt::red)
               : e == QLatin1String("Denegada") ? GetBetterColor(Qt::gray)
                                                : QColor();
    };
    // A subcontracted operation shows the article its work order makes, in
    // blue.
    DBGrid1->OnColorCelda = [](fw::dataset::TDataSet& D, const fw::dataset::TField& Campo) {
        // The cell painted is CodigoArticulo2 but the test reads CodigoArticulo: by then the first
        // holds the component, and only the second still carries the "OF:" mark.
        return Campo.FieldName().compare(QLatin1String("CodigoArticulo2"), Qt::CaseInsensitive) == 0
                       && D.FieldByName(QStringLiteral("CodigoArticulo"))->AsString().contains(QLatin1String("OF:"))
                   ? GetBetterColor(Qt::blue)
                   : QColor();
    };
    // Each total names the column it belongs to. The two accepted totals depend on CalcularCampos,
    // which leaves their columns unset on a line without orders.
    EditTotalCantidadOfertada = CrearPanelTotal(QStringLiteral("EditTotalCantidadOfertada"),
                                                QStringLiteral("Cant.Ofertada"), QStringLiteral("Cantidad"), 1);
    EditTotalImporteOfertado = CrearPanelTotal(QStringLiteral("EditTotalImporteOfertado"),
                                               QStringLiteral("Imp.Ofertado"), QStringLiteral("Importe"), 3);
    EditTotalCantidadAceptada = CrearPanelTotal(QStringLiteral("EditTotalCantidadAceptada"),
                                                QStringLiteral("Cant.Aceptada"), QStringLiteral("CantidadAceptada"), 1);
    EditTotalImporteAceptado = CrearPanelTotal(QStringLiteral("EditTotalImporteAceptado"),
                                               QStringLiteral("Imp.Aceptado"), QStringLiteral("ImporteAceptado"), 3);
    DefinirAcceso(QStringLiteral("pbAccederA_Introduccion"),
                  QStringLiteral("Acceso a la Introducción de Ofertas a Proveedor"),
                  {QStringLiteral("TfOPROOFER"), QStringLiteral("fOPROOFER"),
                   QStringLiteral("Introducción de Ofertas de Proveedor"), QStringLiteral("Table1"),
                   QStringLiteral("NumeroOferta"), QStringLiteral("NumeroOferta")});
    resize(1100, 640);
    // Comes last so that the ranges, orders, columns and totals defined above already exist when
    // the base class sets up the form.
    FormCreate(this);
}

TfOPRODOFE::~TfOPRODOFE() = default;

// Offers of the current year, with article, supplier and reference wide open. With a current date
// in 2024 the offer dates run from 1/1/2024 to 31/12/2024.
void TfOPRODOFE::IniciarSeleccion()
{
    const QString anio = QString::number(TModuloDatosModulo::Hoy().date().year());
    EditDesdeFOferta->setText(QStringLiteral("1/1/") + anio);
    EditHastaFOferta->setText(QStringLiteral("31/12/") + anio);
    EditDesdeArticulo->clear();
    // Thirty letters, the width of CodigoArticulo in the column definition, make an upper limit
    // that sorts after codes of plain digits and letters.
    EditHastaArticulo->setText(QString(30, u'z'));
    EditDesdeProveedor->setText(QStringLiteral("0"));
    EditHastaProveedor->setText(QStringLiteral("999999999"));
    // The lower validity limit starts blank, which ValidarRangos accepts: a blank validity limit
    // is not checked as a date.
    EditDesdeFValidez->clear();
    EditHastaFValidez->setText(QStringLiteral("31/12/") + anio);
    EditDesdeNuestraReferencia->clear();
    EditHastaNuestraReferencia->setText(QString(20, u'z'));
    TerminarIniciarSeleccion(EditDesdeArticulo);
}

// The offer dates and supplier limits are required and their chain stops at the first one that
// fails. The validity dates are checked afterwards, whatever the chain gave, and can only turn the
// result to false.
bool TfOPRODOFE::ValidarRangos()
{
    bool correcto = ValidarFecha(EditDesdeFOferta->text(), QStringLiteral("Desde Fecha Oferta"))
                    && ValidarFecha(EditHastaFOferta->text(), QStringLiteral("Hasta Fecha Oferta"))
                    && ValidarEntero(EditDesdeProveedor->text(), QStringLiteral("Desde Proveedor"))
                    && ValidarEntero(EditHastaProveedor->text(), QStringLiteral("Hasta Proveedor"));
    if (!EditDesdeFValidez->text().trimmed().isEmpty()
        && !ValidarFecha(EditDesdeFValidez->text(), QStringLiteral("Desde Fecha Validez")))
        correcto = false;
    if (!EditHastaFValidez->text().trimmed().isEmpty()
        && !ValidarFecha(EditHastaFValidez->text(), QStringLiteral("Hasta Fecha Validez")))
        correcto = false;
    // SentenciaConsulta writes one placeholder for each state, so an empty list would leave "IN
    // ()" in the statement. This case returns false whatever the ranges gave.
    if (!Ofertadas->isChecked() && !Aceptadas->isChecked() && !Denegadas->isChecked()) {
        MensajeAviso(QStringLiteral("¡Debe seleccionar al menos un Estado!"));
        return false;
    }
    return correcto;
}

// Returns the statement and fills Valores with its parameters. They are bound by position, so each
// piece of SQL that holds a "?" has to be added in the same order as its value.
QString TfOPRODOFE::SentenciaConsulta(QVariantList& Valores)
{
    // The names are kept for one query only; clearing them here makes the next run read a
    // supplier's changed name.
    fNombres.clear();
    QString join, where;
    // The two results go to different places: join before the WHERE, where at the end as one more
    // condition. Valores is not passed to this call, so the text it returns must not need
    // parameters.
    CondicionesGrupos(QStringLiteral("ARTICULO=L.CodigoArticulo,PROVEEDR=O.CodigoProveedor"), join, where);
    // Lines of subcontracted operations are read whatever the article
    // range: the range applies to their component, in the copy.
    QString sql =
        QStringLiteral("SELECT L.NumeroOferta, L.Linea, L.CodigoArticulo, L.Descripcion, L.Cantidad, L.Precio, "
                       "L.Dto1, L.Dto2, L.Dto3, L.Importe, L.FechaEntrega, L.Estado, L.FechaOferta, "
                       "O.CodigoProveedor, O.FechaValidez, O.Revision, O.NuestraReferencia, O.CodigoMoneda, "
                       "O.Cambio FROM OFERTAP O JOIN LOFERTAP L ON O.NumeroOferta = L.NumeroOferta ")
        + join
        + QStringLiteral(" WHERE (L.CodigoArticulo LIKE ? OR (L.CodigoArticulo >= ? AND L.CodigoArticulo <= ?)) "
                         "AND O.CodigoProveedor >= ? AND O.CodigoProveedor <= ? AND O.NuestraReferencia >= ? "
                         "AND O.NuestraReferencia <= ? AND L.FechaOferta >= ? AND L.FechaOferta <= ?");
    // Nine values for the nine placeholders above, in their order; the assignment drops whatever
    // the list held. The first is the pattern that lets subcontracted lines past the article
    // limits.
    Valores = {QStringLiteral("OF:%"),
               EditDesdeArticulo->text(),
               EditHastaArticulo->text(),
               EditDesdeProveedor->text().trimmed().toLongLong(),
               EditHastaProveedor->text().trimmed().toLongLong(),
               EditDesdeNuestraReferencia->text(),
               EditHastaNuestraReferencia->text(),
               TextoAFechaHoraDef(EditDesdeFOferta->text()),
               TextoAFechaHoraDef(EditHastaFOferta->text())};
    // Receives Valores as well as the edits, so that any parameter it needs lands after the nine
    // above and before the states.
    sql += CondicionFechasOpcionales(QStringLiteral("O.FechaValidez"), EditDesdeFValidez, EditHastaFValidez, Valores);
    // A blank condition is skipped, since a bare AND would break the statement.
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" AND ") + where;
    const QStringList estados =
        PalabrasSituacion({QStringLiteral("Ofertada"), QStringLiteral("Aceptada"), QStringLiteral("Denegada")});
    // One "?" for each state: with Ofertada and Aceptada chosen the text is "IN (?,?)" and the
    // loop below appends those two words to Valores.
    sql += QStringLiteral(" AND L.Estado IN (") + QStringList(estados.size(), QStringLiteral("?")).join(u',') + u')';
    for (const QString& e : estados)
        Valores << e;
    return sql;
}

// Fills the accepted quantity and amount, the article to show and the supplier's name of one row.
// It queries the orders once for every row, while supplier names come from fNombres after their
// first reading. Without a connection the four columns stay unset.
void TfOPRODOFE::CalcularCampos(fw::dataset::TFila& Fila)
{
    fw::db::TDbConnection* c = TMDOfProveedor::Conexion();
    if (!c)
        return;
    // A SUM over no rows still returns one row, holding null. Hence the null test below: a line
    // nobody ordered keeps its accepted cells unset instead of showing 0.
    const QVariant aceptada = compras::Primero(
        *c, QStringLiteral("SELECT SUM(Cantidad) FROM LPEDIDOC WHERE NumeroOferta = ? AND LineaOferta = ?"),
        {Fila.at(cDetNumero), Fila.at(cDetLinea)});
    if (aceptada.isValid() && !aceptada.isNull()) {
        // The ordered quantity at the line's price and discounts, at the
        // offer's rate.
        const double q = compras::Numero(aceptada);
        // The currency is needed for rounding: MDAlmacen takes its code, while the function used
        // when that module does not exist has to be given the number of decimals.
        const int moneda = Fila.at(cDetMoneda).toInt();
        const double p = Fila.at(cDetPrecio).toDouble(), d1 = Fila.at(cDetDto1).toDouble(),
                     d2 = Fila.at(cDetDto2).toDouble(), d3 = Fila.at(cDetDto3).toDouble();
        const double importe =
            MDAlmacen ? MDAlmacen->CalculaImporteLinea(q, p, d1, d2, d3, moneda)
                      : fw::funciones::ImporteLineaEnCascada(
                          q, p, d1, d2, d3, compras::DecimalesMoneda(*c, moneda, TModuloDatos::DecimalesMonedaBase));
        // A rate of 0 counts as 1, so that a line without a rate keeps its amount: 100 at a rate
        // of 1.25 gives 125, and 100 at a rate of 0 gives 100.
        const double cambio = Fila.at(cDetCambio).toDouble();
        Fila[cDetAceptada] = q;
        Fila[cDetImporteAceptado] = importe * (cambio == 0 ? 1.0 : cambio);
    }
    const QString articulo = Fila.at(cDetArticulo).toString();
    // An ordinary article is copied as it is, so the grid and AceptarFila can read this one column
    // for both kinds of line.
    Fila[cDetArticulo2] =
        articulo.contains(QLatin1String("OF:")) ? compras::ComponenteOperacion(*c, articulo) : articulo;
    const int proveedor = Fila.at(cDetProveedor).toInt();
    // The result is stored even when it is empty, so a supplier that is not found is looked up
    // once per query and not again for each of its lines.
    if (!fNombres.contains(proveedor))
        fNombres.insert(
            proveedor, compras::Primero(*c, QStringLiteral("SELECT Nombre FROM PROVEEDR WHERE Codigo = ?"), {proveedor})
                           .toString());
    Fila[cDetNombreProveedor] = fNombres.value(proveedor);
}

// Applies the article range to the component, which the statement could not do. With a range from
// A100 to A199, a subcontracted line whose component is B300 is read but dropped here, and one
// with A150 stays. Both sides are put in capitals, so a150 passes too. Ordinary articles go
// through this test as well, after that of the statement, and the comparison is by character code
// rather than by the database's sorting.
bool TfOPRODOFE::AceptarFila(fw::dataset::TDataSet& Fila)
{
    const QString articulo = Fila.FieldByName(QStringLiteral("CodigoArticulo2"))->AsString().toUpper();
    return articulo >= EditDesdeArticulo->text().toUpper() && articulo <= EditHastaArticulo->text().toUpper();
}

void TfOPRODOFE::pbSituacionClick(QObject*)
{
    Proteger([this] {
        ValidarRangos();
        AplicarRangoSeleccionado();
    });
}

void TfOPRODOFE::pbAccederA_IntroduccionClick(QObject* Sender)
{
    pbAccesoClick(Sender);
}
