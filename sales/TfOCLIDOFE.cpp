// The customer-offer line query: its ranges, reasons of denial, statement,
// the accepted quantities, the colours of the states and the passing of the
// lines shown to another state.
#include "sales/TfOCLIDOFE.h"

#include "common/services/Aspecto.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/db/DbConnection.h"
#include "sales/TMDOfertas.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <set>
#include <utility>

using fw::db::TColumnKind;

namespace tfOcliDofe {

// The two states this window can write as well as read. The colours, the statement, the filter and
// the update share these constants, so a line just updated is recognised by the very word that was
// written.
const QString kEstadoAceptada = QStringLiteral("Aceptada");
const QString kEstadoDenegada = QStringLiteral("Denegada");

} // namespace tfOcliDofe

using namespace tfOcliDofe;

// Sets up the selection, the grid, the footer and the two buttons that change states. The order
// follows the dependencies: CrearRango fills the edit pointers before CopiarAlSalir takes them,
// the state boxes are made in the order SentenciaConsulta relies on, and FormCreate comes last,
// when the widgets exist.
TfOCLIDOFE::TfOCLIDOFE(QWidget* Parent)
    : TfConsultaDocumentos(QStringLiteral("fOCLIDOFE"), Titulo(), QStringLiteral("O.Clientes"),
                           QStringLiteral("Consulta de Ofertas"), QStringLiteral("Articulo,Cliente"),
                           QStringLiteral(";NumeroOferta;Linea"), Parent)
{
    CrearRango(0, QStringLiteral("Desde F.Oferta"), QStringLiteral("FOferta"), EditDesdeFOferta, EditHastaFOferta);
    CrearRangoArticulo(1, EditDesdeArticulo, EditHastaArticulo);
    CrearRango(2, QStringLiteral("Desde Cliente"), QStringLiteral("Cliente"), EditDesdeCliente, EditHastaCliente);
    CopiarAlSalir(EditDesdeCliente, EditHastaCliente, true);
    CrearRango(3, QStringLiteral("Desde F.Solicitud"), QStringLiteral("FSolicitud"), EditDesdeFSolicitud,
               EditHastaFSolicitud);

    // Each ordering ends in NumeroOferta and Linea, the pair that tells one line from another
    // here, so lines with the same date, customer or article keep to their offer and their order
    // within it.
    PorFechaOferta = CrearOrdenacion(QStringLiteral("PorFechaOferta"), QStringLiteral("Por Fecha Oferta"),
                                     QStringLiteral("FechaOferta;NumeroOferta;Linea"));
    PorCliente = CrearOrdenacion(QStringLiteral("PorCliente"), QStringLiteral("Por Cliente"),
                                 QStringLiteral("CodigoCliente;FechaOferta;NumeroOferta;Linea"));
    PorArticulo = CrearOrdenacion(QStringLiteral("PorArticulo"), QStringLiteral("Por Artículo"),
                                  QStringLiteral("CodigoArticulo;NumeroOferta;Linea"));
    PorFechaSolicitud = CrearOrdenacion(QStringLiteral("PorFechaSolicitud"), QStringLiteral("Por Fecha Solicitud"),
                                        QStringLiteral("FechaSolicitud;NumeroOferta;Linea"));
    PorCliente->setChecked(true);
    // The states choose the statement's lines: each box runs it again.
    const QString estado = QStringLiteral("EstadoClick");
    // The order in which these five boxes are made matters: SentenciaConsulta gives
    // PalabrasSituacion the words in this order, without naming the boxes. The handler is passed
    // as text, so renaming EstadoClick means changing the string above.
    Solicitadas = CrearSituacion(QStringLiteral("Solicitadas"), QStringLiteral("Solicitadas"), true, estado);
    Ofertadas = CrearSituacion(QStringLiteral("Ofertadas"), QStringLiteral("Ofertadas"), true, estado);
    Aceptadas = CrearSituacion(QStringLiteral("Aceptadas"), QStringLiteral("Aceptadas"), false, estado);
    Denegadas = CrearSituacion(QStringLiteral("Denegadas"), QStringLiteral("Denegadas"), false, estado);
    Sustituidas = CrearSituacion(QStringLiteral("Sustituidas"), QStringLiteral("Sustituidas"), false, estado);
    auto* titulo = new QLabel(QStringLiteral("Motivos de Denegación"), this);
    ListaMotivos = new QListWidget(this);
    ListaMotivos->setObjectName(QStringLiteral("ListaMotivos"));
    // With MultiSelection each click turns one reason on or off and leaves the rest as they are,
    // which suits a list that starts fully chosen.
    ListaMotivos->setSelectionMode(QAbstractItemView::MultiSelection);
    ListaMotivos->setMaximumHeight(110);
    titulo->setBuddy(ListaMotivos);
    Seleccion->addWidget(titulo, 0, 6);
    Seleccion->addWidget(ListaMotivos, 1, 6, 4, 1);

    using TC = TColumnKind;
    // In the order of the statement's select list, 28 columns in both. Unlike in the offer query
    // none is marked as worked out later: the accepted quantity and amount come from the database
    // too. A column added to one list has to be added at the same place in the other.
    DefinirColumnas({{QStringLiteral("NumeroOferta"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("Linea"), TC::SmallInt, 0, QString(), 0},
                     {QStringLiteral("FechaOferta"), TC::DateTime, 0, QString(), 0},
                     {QStringLiteral("CodigoCliente"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("FechaSolicitud"), TC::DateTime, 0, QString(), 0},
                     {QStringLiteral("CodigoArticulo"), TC::Text, 30, QString(), 0},
                     {QStringLiteral("Descripcion"), TC::Text, 40, QString(), 0},
                     {QStringLiteral("DescripcionAmpliada"), TC::Text, 0, QString(), 0},
                     {QStringLiteral("Cantidad"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("PrecioCosto"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("CodigoProveedor"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("PorcentajeBeneficio"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Precio"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Dto1"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Dto2"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Dto3"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Importe"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("PorcentajeIVA"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("PorcentajeRgo"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("FechaEntrega"), TC::DateTime, 0, QString(), 0},
                     {QStringLiteral("Estado"), TC::Text, 10, QString(), 0},
                     {QStringLiteral("Version"), TC::Text, 10, QString(), 0},
                     {QStringLiteral("MotivoDenegacion"), TC::SmallInt, 0, QString(), 0},
                     {QStringLiteral("DescripcionDen"), TC::Text, 40, QString(), 0},
                     {QStringLiteral("NumeroOfertaOrigen"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("CantidadAceptada"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("ImporteAceptado"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Nombre"), TC::Text, 40, QString(), 0}});
    // A choice of the fields read, found by name. Cost price, supplier, margin, discounts and
    // taxes are in the rows but have no grid column.
    DBGrid1->SetColumns({ColumnaRejilla("FechaOferta", QStringLiteral("F.Oferta"), 80),
                         ColumnaRejilla("CodigoArticulo", QStringLiteral("Artículo"), 110),
                         ColumnaRejilla("CodigoCliente", QStringLiteral("Cliente"), 60),
                         ColumnaRejilla("NumeroOferta", QStringLiteral("N.Oferta"), 60),
                         ColumnaRejilla("Estado", QStringLiteral("Estado"), 70),
                         ColumnaRejilla("Cantidad", QStringLiteral("C.Ofertada"), 70),
                         ColumnaRejilla("Precio", QStringLiteral("Precio"), 70),
                         ColumnaRejilla("Importe", QStringLiteral("I.Ofertado"), 80),
                         ColumnaRejilla("CantidadAceptada", QStringLiteral("C.Aceptada"), 70),
                         ColumnaRejilla("ImporteAceptado", QStringLiteral("I.Aceptado"), 80),
                         ColumnaRejilla("Descripcion", QStringLiteral("Descripción Línea"), 180),
                         ColumnaRejilla("Nombre", QStringLiteral("Nombre Cliente"), 160),
                         ColumnaRejilla("MotivoDenegacion", QStringLiteral("Motivo Denegación"), 60),
                         ColumnaRejilla("DescripcionDen", QStringLiteral("Descripción Motivo Denegación"), 160),
                         ColumnaRejilla("NumeroOfertaOrigen", QStringLiteral("N.Oferta Origen"), 80)});
    // The state is trimmed so that a value padded with blanks still matches. "Ofertada" is not
    // named and gets an invalid QColor, that is, no colour of its own.
    DBGrid1->OnColorFila = [](fw::dataset::TDataSet& D) {
        const QString e = D.FieldByName(QStringLiteral("Estado"))->AsString().trimmed();
        return e == QLatin1String("Solicitada")   ? GetBetterColor(Qt::darkGreen)
               : e == kEstadoAceptada             ? GetBetterColor(Qt::red)
               : e == QLatin1String("Sustituida") ? GetBetterColor(QColor(128, 0, 128))
               : e == kEstadoDenegada             ? GetBetterColor(Qt::gray)
                                                  : QColor();
    };
    EditTotalCantidadOfertada = CrearPanelTotal(QStringLiteral("EditTotalCantidadOfertada"),
                                                QStringLiteral("Cant.Ofertada"), QStringLiteral("Cantidad"), 1);
    EditTotalImporteOfertado = CrearPanelTotal(QStringLiteral("EditTotalImporteOfertado"),
                                               QStringLiteral("Imp.Ofertado"), QStringLiteral("Importe"), 3);
    EditTotalCantidadAceptada = CrearPanelTotal(QStringLiteral("EditTotalCantidadAceptada"),
                                                QStringLiteral("Cant.Aceptada"), QStringLiteral("CantidadAceptada"), 1);
    EditTotalImporteAceptado = CrearPanelTotal(QStringLiteral("EditTotalImporteAceptado"),
                                               QStringLiteral("Imp.Aceptado"), QStringLiteral("ImporteAceptado"), 3);
    // The current line's description and customer under the grid.
    auto* linea = new QHBoxLayout();
    // Makes one field of the footer line and hands back its pointer, which MostrarLineaActual
    // needs to fill it.
    const auto pie = [this, linea](const char* Nombre, const QString& Etiqueta, int Ancho) {
        return CrearCampoFila(linea, Nombre, Etiqueta, Ancho);
    };
    EditDescripcion = pie("EditDescripcion", QStringLiteral("Descripción"), 320);
    EditCodigoCliente = pie("EditCodigoCliente", QStringLiteral("Cliente"), 80);
    EditNombre = pie("EditNombre", QString(), 260);
    linea->addStretch(1);
    // Inserted at position 0, so the current line's data stand ahead of whatever the footer
    // already holds.
    Pie->insertLayout(0, linea);
    // Keeps the three footer fields in step with the cursor. TrasCalcularTotales calls the same
    // method, for a run that changes the rows without the user moving.
    ClientDataSet1->AfterScroll = [this](fw::dataset::TDataSet&) { MostrarLineaActual(); };
    // Counts rows instead of adding up a field, so it is built by hand and not with
    // CrearPanelTotal; TrasCalcularTotales writes it. Read-only and without focus, it is passed
    // over by the Tab key.
    EditTotalLineas = new QLineEdit(this);
    EditTotalLineas->setObjectName(QStringLiteral("EditTotalLineas"));
    EditTotalLineas->setReadOnly(true);
    EditTotalLineas->setFocusPolicy(Qt::NoFocus);
    EditTotalLineas->setAlignment(Qt::AlignRight);
    EditTotalLineas->setMaximumWidth(80);
    EditTotalLineas->setText(QStringLiteral("0"));
    auto* lineas = new QLabel(QStringLiteral("Total Líneas"), this);
    lineas->setBuddy(EditTotalLineas);
    Pie->addWidget(lineas);
    Pie->addWidget(EditTotalLineas);
    // Both buttons get the same handler, which tells them apart by the sender. The pointers
    // returned therefore have to be kept in their members: pbPasarAOtroEstadoClick compares
    // against one of them.
    const auto boton = [this](const char* Nombre, const QString& Texto, const QString& Pista) {
        auto* b = new QPushButton(Texto, this);
        b->setObjectName(QLatin1String(Nombre));
        b->setToolTip(Pista);
        b->setStatusTip(Pista);
        ConectarBoton(b, QStringLiteral("pbPasarAOtroEstadoClick"));
        Pie->addWidget(b);
        return b;
    };
    pbCancelar_PasarADenegadas = boton("pbCancelar_PasarADenegadas", QStringLiteral("Denegar"),
                                       QStringLiteral("Pasar a Denegadas las líneas de oferta de la consulta"));
    pbConfirmar_PasarAAceptadas = boton("pbConfirmar_PasarAAceptadas", QStringLiteral("Aceptar"),
                                        QStringLiteral("Pasar a Aceptadas las líneas de oferta de la consulta"));
    // Despite its name this button opens the offer entry, on the offer of the current line. The
    // name has to agree with the method pbAccederA_InformeInspeccionClick.
    DefinirAcceso(QStringLiteral("pbAccederA_InformeInspeccion"),
                  QStringLiteral("Acceso a la Introducción de Ofertas a Clientes"),
                  {QStringLiteral("TfOCLIOFER"), QStringLiteral("fOCLIOFER"),
                   QStringLiteral("Introducción de Ofertas a Clientes"), QStringLiteral("Table1"),
                   QStringLiteral("NumeroOferta"), QStringLiteral("NumeroOferta")});
    resize(1150, 660);
    FormCreate(this);
}

TfOCLIDOFE::~TfOCLIDOFE() = default;

void TfOCLIDOFE::AbrirTablasConsulta()
{
    // The reasons of denial, every one chosen, the list enabled with
    // "Denegadas" only.
    ListaMotivos->clear();
    // Without the offers module or its connection the list stays empty, and SentenciaConsulta then
    // sets no condition on the reasons.
    if (fw::db::TDbConnection* c = MDOfertas ? MDOfertas->Conexion() : nullptr)
        c->ReadRows(QStringLiteral("SELECT Codigo, Descripcion FROM MOTDENOF ORDER BY Codigo"), {}, 2,
                    [this](const QVariant* v) {
                        // The format is read back later: SentenciaConsulta takes the code from the
                        // part before the first " - ". Reason 3 is listed as "3 - " and its
                        // description, and gives 3 again. Another separator here needs the same
                        // change there.
                        ListaMotivos->addItem(v[0].toString().trimmed() + QStringLiteral(" - ")
                                              + v[1].toString().trimmed());
                    });
    ListaMotivos->selectAll();
    // Agrees with the box "Denegadas", which starts unticked; from then on EstadoClick keeps the
    // two in step.
    ListaMotivos->setEnabled(false);
}

// Starts with the whole current year for both dates and with customers and articles unrestricted.
void TfOCLIDOFE::IniciarSeleccion()
{
    const QString anio = QString::number(TModuloDatosModulo::Hoy().date().year());
    EditDesdeFOferta->setText(QStringLiteral("1/1/") + anio);
    EditHastaFOferta->setText(QStringLiteral("31/12/") + anio);
    EditDesdeArticulo->clear();
    // Article codes are compared as text, so the upper bound is a text too: thirty times z, as
    // long as the column CodigoArticulo, to come after the usual codes. The empty lower bound
    // comes before them.
    EditHastaArticulo->setText(QString(30, u'z'));
    EditDesdeCliente->setText(QStringLiteral("0"));
    EditHastaCliente->setText(QStringLiteral("999999999"));
    EditDesdeFSolicitud->setText(QStringLiteral("1/1/") + anio);
    EditHastaFSolicitud->setText(QStringLiteral("31/12/") + anio);
    TerminarIniciarSeleccion(EditDesdeCliente);
}

// The upper request date is required and only the lower one may be left empty, in line with
// SentenciaConsulta, which has the upper condition in its fixed part and adds the lower one when
// there is a text.
bool TfOCLIDOFE::ValidarRangos()
{
    bool correcto = ValidarFecha(EditHastaFSolicitud->text(), QStringLiteral("Hasta Fecha Solicitud"))
                    && ValidarEntero(EditDesdeCliente->text(), QStringLiteral("Desde Cliente"))
                    && ValidarEntero(EditHastaCliente->text(), QStringLiteral("Hasta Cliente"))
                    && ValidarFecha(EditDesdeFOferta->text(), QStringLiteral("Desde Fecha Oferta"))
                    && ValidarFecha(EditHastaFOferta->text(), QStringLiteral("Hasta Fecha Oferta"));
    // Looked at only when the other bounds are right, so that one wrong bound is dealt with at a
    // time.
    if (correcto && !EditDesdeFSolicitud->text().trimmed().isEmpty())
        correcto = ValidarFecha(EditDesdeFSolicitud->text(), QStringLiteral("Desde Fecha Solicitud"));
    // Besides giving an empty result, no state at all would leave the statement with "IN ()",
    // which is not valid SQL. The check is made even when a range has failed.
    if (std::none_of(Situaciones.cbegin(), Situaciones.cend(), [](const QCheckBox* S) { return S->isChecked(); })) {
        MensajeAviso(QStringLiteral("¡Debe seleccionar al menos un Estado!"));
        return false;
    }
    return correcto;
}

// Builds the text and Valores together; the placeholders are matched by position, so each
// condition and its values have to be added in the same order. Ranges come first, then the
// optional request date, the groups, the states and the reasons of denial.
QString TfOCLIDOFE::SentenciaConsulta(QVariantList& Valores)
{
    QString join, where;
    // Articles are matched on the line and customers on the offer, hence the two aliases L and O,
    // which the statement below has to keep. As Valores is not passed, the pieces returned must
    // not contain placeholders.
    CondicionesGrupos(QStringLiteral("ARTICULO=L.CodigoArticulo,CLIENTE=O.CodigoCliente"), join, where);
    // What was accepted is taken from the order lines that point back to the offer line. A line of
    // 10 at 2.50 with orders for 4 and 3 has 7 accepted and an amount of 17.50. With no order SUM
    // gives null, and so does the product. The outer join to MOTDENOF keeps lines without a reason
    // of denial, which an inner join would drop.
    QString sql = QStringLiteral(
        "SELECT L.NumeroOferta, L.Linea, O.FechaOferta, O.CodigoCliente, O.FechaSolicitud, L.CodigoArticulo, "
        "L.Descripcion, L.DescripcionAmpliada, L.Cantidad, L.PrecioCosto, L.CodigoProveedor, L.PorcentajeBeneficio, "
        "L.Precio, L.Dto1, L.Dto2, L.Dto3, L.Importe, L.PorcentajeIVA, L.PorcentajeRgo, L.FechaEntrega, L.Estado, "
        "L.Version, L.CodigoMotivoDenegacion AS MotivoDenegacion, M.Descripcion AS DescripcionDen, "
        "O.NumeroOfertaOrigen, "
        "(SELECT SUM(P.Cantidad) FROM LPEDIDO P WHERE P.NumeroOferta = L.NumeroOferta AND P.LineaOferta = L.Linea) "
        "AS CantidadAceptada, "
        "(SELECT SUM(P.Cantidad) FROM LPEDIDO P WHERE P.NumeroOferta = L.NumeroOferta AND P.LineaOferta = L.Linea) "
        "* L.Precio AS ImporteAceptado, O.Nombre "
        "FROM OFERTA O JOIN LOFERTA L ON O.NumeroOferta = L.NumeroOferta "
        "LEFT OUTER JOIN MOTDENOF M ON L.CodigoMotivoDenegacion = M.Codigo ");
    sql += join
           + QStringLiteral(" WHERE O.CodigoCliente >= ? AND O.CodigoCliente <= ? AND L.CodigoArticulo >= ? "
                            "AND L.CodigoArticulo <= ? AND O.FechaOferta >= ? AND O.FechaOferta <= ? "
                            "AND O.FechaSolicitud <= ?");
    // Seven values in the order of the seven placeholders above; the upper request date stands
    // last because its lower bound is optional and follows separately. The article bounds are
    // taken as typed, without trimming.
    Valores = {EditDesdeCliente->text().trimmed().toLongLong(),
               EditHastaCliente->text().trimmed().toLongLong(),
               EditDesdeArticulo->text(),
               EditHastaArticulo->text(),
               TextoAFechaHoraDef(EditDesdeFOferta->text()),
               TextoAFechaHoraDef(EditHastaFOferta->text()),
               TextoAFechaHoraDef(EditHastaFSolicitud->text())};
    if (!EditDesdeFSolicitud->text().trimmed().isEmpty()) {
        sql += QStringLiteral(" AND O.FechaSolicitud >= ?");
        Valores << TextoAFechaHoraDef(EditDesdeFSolicitud->text());
    }
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" AND ") + where;
    // The words stand in the order in which the constructor made the boxes: requested, offered,
    // accepted, denied, replaced. Swapping two of them in one place only would make a box select
    // the lines of another state.
    const QStringList estados = PalabrasSituacion({QStringLiteral("Solicitada"), QStringLiteral("Ofertada"),
                                                   kEstadoAceptada, kEstadoDenegada, QStringLiteral("Sustituida")});
    // One placeholder for each state, so two states give "IN (?,?)" and two values. ValidarRangos
    // has made sure that at least one box is ticked.
    sql += QStringLiteral(" AND L.Estado IN (") + QStringList(estados.size(), QStringLiteral("?")).join(u',') + u')';
    for (const QString& e : estados)
        Valores << e;
    // Denied lines for the reasons chosen; the other states' lines, which
    // have none, stay. No reason chosen: no restriction.
    if (Denegadas->isChecked()) {
        QVariantList codigos;
        // Takes the code back out of the list's text: section stops at the first " - ", so a
        // description that contains the same separator does no harm.
        for (const QListWidgetItem* item : ListaMotivos->selectedItems())
            codigos << item->text().section(QStringLiteral(" - "), 0, 0).trimmed().toInt();
        if (!codigos.isEmpty()) {
            // Lines in the other states have no reason, and COALESCE turns that null into 0, so 0
            // has to be among the codes for them to stay. Reasons 2 and 5 with "Ofertadas" also
            // ticked give IN (2,5,0); with "Denegadas" alone they give IN (2,5).
            if (estados != QStringList{kEstadoDenegada})
                codigos << 0;
            sql += QStringLiteral(" AND COALESCE(L.CodigoMotivoDenegacion, 0) IN (")
                   + QStringList(codigos.size(), QStringLiteral("?")).join(u',') + u')';
            // Appends the codes one by one, not as a single nested list, which gives one value for
            // each placeholder just added.
            Valores << codigos;
        }
    }
    return sql;
}

// Uses the same five words as the statement, which has already chosen the lines by state. A new
// state has to be added in both places, and with a box of its own, or its lines are read and then
// hidden, or not read at all.
bool TfOCLIDOFE::AceptarFila(fw::dataset::TDataSet& Fila)
{
    const QString estado = Fila.FieldByName(QStringLiteral("Estado"))->AsString().trimmed();
    return (SituacionFiltrada(Solicitadas) && estado == QLatin1String("Solicitada"))
           || (SituacionFiltrada(Ofertadas) && estado == QLatin1String("Ofertada"))
           || (SituacionFiltrada(Aceptadas) && estado == kEstadoAceptada)
           || (SituacionFiltrada(Denegadas) && estado == kEstadoDenegada)
           || (SituacionFiltrada(Sustituidas) && estado == QLatin1String("Sustituida"));
}

// Runs on the rows as they now stand: refreshes the count and then the footer, since the line
// under the cursor may have changed or gone. A query not open counts as 0 lines, and 12345 is
// written the Spanish way, as "12.345".
void TfOCLIDOFE::TrasCalcularTotales()
{
    const int filas = ClientDataSet1->Active() ? ClientDataSet1->RecordCount() : 0;
    EditTotalLineas->setText(QLocale(QLocale::Spanish).toString(filas));
    MostrarLineaActual();
}

// With the query closed or without rows the three fields are emptied, so that they do not go on
// showing a line that is no longer there.
void TfOCLIDOFE::MostrarLineaActual()
{
    const bool fila = ClientDataSet1->Active() && !ClientDataSet1->IsEmpty();
    const auto texto = [&](const char* Campo) {
        return fila ? ClientDataSet1->FieldByName(QLatin1String(Campo))->AsString() : QString();
    };
    EditDescripcion->setText(texto("Descripcion"));
    EditCodigoCliente->setText(texto("CodigoCliente"));
    EditNombre->setText(texto("Nombre"));
}

// The states are part of the statement, so a change of box has to read the lines again and not
// just filter those already there. The list of reasons is enabled first; while disabled it keeps
// its choice, which SentenciaConsulta ignores as long as "Denegadas" is unticked.
void TfOCLIDOFE::EstadoClick(QObject*)
{
    Proteger([this] {
        ListaMotivos->setEnabled(Denegadas->isChecked());
        AplicarRangoSeleccionado();
    });
}

// Writes one state to the lines shown, in this order: confirm, note the keys, update the lines,
// work out the state of each offer touched, and run the query again.
void TfOCLIDOFE::pbPasarAOtroEstadoClick(QObject* Sender)
{
    Proteger([this, Sender] {
        fw::db::TDbConnection* c = MDOfertas ? MDOfertas->Conexion() : nullptr;
        if (!c)
            return;
        // Only the accept button means acceptance; any other sender means denial, so a third
        // button on this handler would need a case of its own.
        const QString estado = Sender == pbConfirmar_PasarAAceptadas ? kEstadoAceptada : kEstadoDenegada;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("Todas las líneas de oferta de la consulta pasarán al estado de ") + estado
                                + QStringLiteral(" a continuación. ¿Desea continuar?"),
                            QStringLiteral("NO"), respuesta);
        // Only the exact answer "SI" goes on; anything else leaves before a line is touched.
        if (respuesta != QLatin1String("SI"))
            return;
        // The lines the grid shows, as the user sees them: its state and
        // value filters apply.
        std::vector<std::pair<int, int>> lineas;
        // The keys are copied before anything is written, so the updates work from a fixed list
        // and not from the rows of the grid. With the query closed the list stays empty and
        // nothing is updated.
        if (ClientDataSet1->Active())
            ClientDataSet1->RecorrerFilas([&] {
                lineas.emplace_back(ClientDataSet1->FieldByName(QStringLiteral("NumeroOferta"))->AsInteger(),
                                    ClientDataSet1->FieldByName(QStringLiteral("Linea"))->AsInteger());
                return true;
            });
        MostrarMensajeProgreso(QStringLiteral("ON"), QStringLiteral("Cambiar el estado de las ofertas"),
                               QStringLiteral("Procesando..."), QString());
        // A set, so an offer with three lines in the list is worked out once and not three times.
        std::set<int> ofertas;
        for (const auto& [oferta, linea] : lineas) {
            MostrarMensajeProgreso(QStringLiteral("MENSAJE"), QString(),
                                   QStringLiteral("Procesando Oferta N.") + QString::number(oferta), QString());
            // A line that cannot be written keeps its state.
            c->Exec(QStringLiteral("UPDATE LOFERTA SET Estado = ? WHERE NumeroOferta = ? AND Linea = ?"),
                    {estado, oferta, linea});
            ofertas.insert(oferta);
        }
        // Each offer's state once, after its lines.
        for (int oferta : ofertas)
            MDOfertas->AsignaEstadoOferta(oferta);
        // Closes the progress message opened with "ON" above, before the query runs again.
        MostrarMensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
        // The lines may no longer belong to the states ticked: with the boxes as they are at
        // first, lines just accepted leave the grid because "Aceptadas" is unticked.
        AplicarRangoSeleccionado();
    });
}

// Bears the name of the button given to DefinirAcceso with Click added, and leaves the work to the
// base class.
void TfOCLIDOFE::pbAccederA_InformeInspeccionClick(QObject* Sender)
{
    pbAccesoClick(Sender);
}
