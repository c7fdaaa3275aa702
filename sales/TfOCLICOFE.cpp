// The customer-offer query: its ranges, statement, the totals of each offer
// worked out after the rows are read, the revision marks and history, and
// the colours of the overall states.
#include "sales/TfOCLICOFE.h"

#include "common/services/Aspecto.h"
#include "common/services/RutinasServicios.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/db/DbConnection.h"
#include "sales/TMDOfertas.h"
#include "sales/TotalesVentas.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

using fw::db::TColumnKind;

namespace tfOcliCofe {

// The positions of a row's values, in the same order as the select list of SelectOfertas and the
// list given to DefinirColumnas. The first fourteen, up to cCofRevisiones, come from the
// statement; the five from cCofTotales on are filled by CalcularCamposFilas. A column added or
// moved in one of these lists has to be added or moved in the others, or values land under the
// wrong field.
enum EColumna {
    cCofNumero,
    cCofFecha,
    cCofSolicitud,
    cCofCliente,
    cCofNombre,
    cCofReferencia,
    cCofMoneda,
    cCofEstado,
    cCofEmbalaje,
    cCofPesoNeto,
    cCofBultos,
    cCofPesoBruto,
    cCofOrigen,
    cCofRevisiones,
    cCofTotales,
    cCofAbreviatura,
    cCofBase,
    cCofTotal,
    cCofConRevisiones
};

// The columns of one offer read; the revisions are counted by the
// statement's own sub-select or given as 0.
QString SelectOfertas(const QString& Revisiones)
{
    // Both halves of the history's UNION are built from this text, which gives them the same
    // fourteen columns in the same order, as UNION requires. It ends in a blank so that a join or
    // a WHERE can be appended directly.
    return QStringLiteral("SELECT O.NumeroOferta, O.FechaOferta, O.FechaSolicitud, O.CodigoCliente, O.Nombre, "
                          "O.SuReferencia, O.CodigoMoneda, O.EstadoGlobal, O.TipoEmbalaje, O.PesoNeto, "
                          "O.NumeroBultos, O.PesoBruto, O.NumeroOfertaOrigen, ")
           + Revisiones + QStringLiteral(" AS Revisiones FROM OFERTA O ");
}

} // namespace tfOcliCofe

using namespace tfOcliCofe;

// Builds the selection, the columns and the grid in the order they depend on each other: the edit
// pointers are null until CrearRango fills them, so EnlazarRangoClaves and CopiarAlSalir come
// after it, and FormCreate comes last, when the widgets exist. Orderings, grid columns and totals
// are tied to fields by name, so the compiler does not catch a name misspelt here.
TfOCLICOFE::TfOCLICOFE(QWidget* Parent)
    : TfConsultaDocumentos(QStringLiteral("fOCLICOFE"), Titulo(), QStringLiteral("C.Ofertas"),
                           QStringLiteral("Consulta de Ofertas"), QStringLiteral("Cliente"),
                           QStringLiteral(";NumeroOferta"), Parent)
{
    CrearRango(0, QStringLiteral("Desde F.Oferta"), QStringLiteral("FOferta"), EditDesdeFOferta, EditHastaFOferta);
    CrearRango(1, QStringLiteral("Desde Cliente"), QStringLiteral("Cliente"), EditDesdeCliente, EditHastaCliente);
    EnlazarRangoClaves(EditDesdeCliente, EditHastaCliente, QStringLiteral("CLIENTE"), true);
    CopiarAlSalir(EditDesdeCliente, EditHastaCliente, true);
    CrearRango(2, QStringLiteral("Desde Nº Oferta"), QStringLiteral("Oferta"), EditDesdeOferta, EditHastaOferta);
    CrearRango(3, QStringLiteral("Desde F.Solicitud"), QStringLiteral("FSolicitud"), EditDesdeFSolicitud,
               EditHastaFSolicitud);

    // Each ordering ends in NumeroOferta, which settles ties: offers 118 and 121 of the same date
    // come out in that order.
    PorFechaOferta = CrearOrdenacion(QStringLiteral("PorFechaOferta"), QStringLiteral("Por Fecha Oferta"),
                                     QStringLiteral("FechaOferta;NumeroOferta"));
    PorCliente = CrearOrdenacion(QStringLiteral("PorCliente"), QStringLiteral("Por Cliente"),
                                 QStringLiteral("CodigoCliente;FechaOferta;NumeroOferta"));
    PorNumeroOferta = CrearOrdenacion(QStringLiteral("PorNumeroOferta"), QStringLiteral("Por Nº Oferta"),
                                      QStringLiteral("NumeroOferta"));
    PorFechaSolicitud = CrearOrdenacion(QStringLiteral("PorFechaSolicitud"), QStringLiteral("Por Fecha Solicitud"),
                                        QStringLiteral("FechaSolicitud;NumeroOferta"));
    PorCliente->setChecked(true);
    // The states are not part of the statement: the rows are read in whatever state they are, and
    // AceptarFila sifts them by these boxes.
    Ofertadas = CrearSituacion(QStringLiteral("Ofertadas"), QStringLiteral("Ofertadas"), true);
    Sustituidas = CrearSituacion(QStringLiteral("Sustituidas"), QStringLiteral("Sustituidas"), false);
    Solicitadas = CrearSituacion(QStringLiteral("Solicitadas"), QStringLiteral("Solicitadas"), true);
    Resueltas = CrearSituacion(QStringLiteral("Resueltas"), QStringLiteral("Resueltas"), false);
    // Not part of the statement either: CalcularCamposFilas reads this box to choose the currency
    // of the amounts and the abbreviation shown beside them.
    ValoracionEnMonedaBase = new QCheckBox(QStringLiteral("Valoración en Moneda Base"), this);
    ValoracionEnMonedaBase->setObjectName(QStringLiteral("ValoracionEnMonedaBase"));
    ValoracionEnMonedaBase->setChecked(true);
    Seleccion->addWidget(ValoracionEnMonedaBase, 4, 5);

    using TC = TColumnKind;
    // In the order of EColumna. The last five carry a final true and are the ones the statement
    // does not bring; CalcularCamposFilas writes them by position.
    DefinirColumnas({{QStringLiteral("NumeroOferta"), TC::Integer, 0, QStringLiteral("N.Oferta"), 70},
                     {QStringLiteral("FechaOferta"), TC::DateTime, 0, QStringLiteral("F.Oferta"), 80},
                     {QStringLiteral("FechaSolicitud"), TC::DateTime, 0, QStringLiteral("F.Solicitud"), 80},
                     {QStringLiteral("CodigoCliente"), TC::Integer, 0, QStringLiteral("Cliente"), 70},
                     {QStringLiteral("Nombre"), TC::Text, 40, QStringLiteral("Nombre"), 200},
                     {QStringLiteral("SuReferencia"), TC::Text, 40, QString(), 0},
                     {QStringLiteral("CodigoMoneda"), TC::SmallInt, 0, QString(), 0},
                     {QStringLiteral("EstadoGlobal"), TC::Text, 10, QString(), 0},
                     {QStringLiteral("TipoEmbalaje"), TC::Text, 30, QString(), 0},
                     {QStringLiteral("PesoNeto"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("NumeroBultos"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("PesoBruto"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("NumeroOfertaOrigen"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("Revisiones"), TC::SmallInt, 0, QString(), 0},
                     {QStringLiteral("TotalesOferta"), TC::Text, 0, QString(), 0, true},
                     {QStringLiteral("AbreviaturaMoneda"), TC::Text, 5, QString(), 0, true},
                     {QStringLiteral("BaseImponible"), TC::Float, 0, QString(), 0, true},
                     {QStringLiteral("TotalOferta"), TC::Float, 0, QString(), 0, true},
                     {QStringLiteral("OfertaConRevisiones"), TC::Text, 1, QString(), 0, true}});
    // The grid finds its columns by field name, so this order is free: OfertaConRevisiones is the
    // last field of the row but stands second here.
    DBGrid1->SetColumns({ColumnaRejilla("NumeroOferta", QStringLiteral("N.Oferta"), 70),
                         ColumnaRejilla("OfertaConRevisiones", QStringLiteral("Rev."), 30),
                         ColumnaRejilla("FechaOferta", QStringLiteral("F.Oferta"), 80),
                         ColumnaRejilla("FechaSolicitud", QStringLiteral("F.Solicitud"), 80),
                         ColumnaRejilla("CodigoCliente", QStringLiteral("Cliente"), 60),
                         ColumnaRejilla("Nombre", QStringLiteral("Nombre"), 200),
                         ColumnaRejilla("AbreviaturaMoneda", QStringLiteral("Mon"), 40),
                         ColumnaRejilla("BaseImponible", QStringLiteral("B.Imponible"), 90),
                         ColumnaRejilla("TotalOferta", QStringLiteral("Total Oferta"), 90),
                         ColumnaRejilla("SuReferencia", QStringLiteral("Su Referencia"), 120),
                         ColumnaRejilla("EstadoGlobal", QStringLiteral("Estado Global"), 80),
                         ColumnaRejilla("TipoEmbalaje", QStringLiteral("T.Embalaje"), 100),
                         ColumnaRejilla("PesoNeto", QStringLiteral("P.Neto"), 60),
                         ColumnaRejilla("NumeroBultos", QStringLiteral("N.Bultos"), 60),
                         ColumnaRejilla("PesoBruto", QStringLiteral("P.Bruto"), 60),
                         ColumnaRejilla("NumeroOfertaOrigen", QStringLiteral("N.Oferta Origen"), 80)});
    // An offer in the state "Ofertada", or in one not named here, gets a default QColor, which Qt
    // holds to be invalid, that is, no colour of its own.
    DBGrid1->OnColorFila = [](fw::dataset::TDataSet& D) {
        const QString e = D.FieldByName(QStringLiteral("EstadoGlobal"))->AsString();
        return e == QLatin1String("Solicitada")   ? GetBetterColor(Qt::darkGreen)
               : e == QLatin1String("Resuelta")   ? GetBetterColor(Qt::red)
               : e == QLatin1String("Sustituida") ? GetBetterColor(QColor(128, 0, 128))
                                                  : QColor();
    };
    // Both totals are over fields that CalcularCamposFilas works out, so they have nothing to add
    // until it has gone through the rows.
    EditTotalBaseImponible = CrearPanelTotal(QStringLiteral("EditTotalBaseImponible"),
                                             QStringLiteral("Total B.Imponible"), QStringLiteral("BaseImponible"), 3);
    EditTotalTotalOferta = CrearPanelTotal(QStringLiteral("EditTotalTotalOferta"), QStringLiteral("Total Ofertas"),
                                           QStringLiteral("TotalOferta"), 3);
    DefinirAcceso(QStringLiteral("pbAccederA_IntroduccionOfertas"),
                  QStringLiteral("Acceso a la Introducción de Ofertas"),
                  {QStringLiteral("TfOCLIOFER"), QStringLiteral("fOCLIOFER"),
                   QStringLiteral("Introducción de Ofertas a Clientes"), QStringLiteral("Table1"),
                   QStringLiteral("NumeroOferta"), QStringLiteral("NumeroOferta")});
    // The handlers of the menu items are given as text, so renaming VerDetalledeOfertaClick or
    // VerRevisionesdeOfertaClick means changing the string here too.
    VerDetalledeOferta =
        AgregarItemDetalle(QStringLiteral("VerDetalledeOferta"), QStringLiteral("&Ver Detalle de Oferta"),
                           QStringLiteral("VerDetalledeOfertaClick"));
    VerRevisionesdeOferta = AgregarItemDetalle(QStringLiteral("VerRevisionesdeOferta"),
                                               QStringLiteral("Ver Historial de Revisiones de la Oferta"),
                                               QStringLiteral("VerRevisionesdeOfertaClick"));
    resize(1100, 640);
    FormCreate(this);
}

TfOCLICOFE::~TfOCLICOFE() = default;

// Starts with the whole of the current year for both dates and with number ranges wide enough to
// leave customers and offers unrestricted. In 2024 the dates would run from 1/1/2024 to
// 31/12/2024. PrepararHistorial overwrites the lower dates but not the upper ones.
void TfOCLICOFE::IniciarSeleccion()
{
    const QString anio = QString::number(TModuloDatosModulo::Hoy().date().year());
    EditDesdeFOferta->setText(QStringLiteral("1/1/") + anio);
    EditHastaFOferta->setText(QStringLiteral("31/12/") + anio);
    EditDesdeCliente->setText(QStringLiteral("0"));
    EditHastaCliente->setText(QStringLiteral("999999999"));
    EditDesdeOferta->setText(QStringLiteral("0"));
    EditHastaOferta->setText(QStringLiteral("999999999"));
    EditDesdeFSolicitud->setText(QStringLiteral("1/1/") + anio);
    EditHastaFSolicitud->setText(QStringLiteral("31/12/") + anio);
    TerminarIniciarSeleccion(EditDesdeCliente);
}

// Has to hold before SentenciaConsulta converts the texts: toLongLong gives 0 for a text that is
// not a number, so a mistyped bound would otherwise become a different range instead of an error.
bool TfOCLICOFE::ValidarRangos()
{
    // An empty request date passes without reaching ValidarFecha, because SentenciaConsulta then
    // leaves out that bound's condition. The offer dates have no such way out, as their conditions
    // are in the statement every time.
    const auto fechaOpcional = [](const QLineEdit* Edit, const QString& Nombre) {
        return Edit->text().trimmed().isEmpty() || ValidarFecha(Edit->text(), Nombre);
    };
    // The chain stops at the first bound that fails, so the ones after it are not checked until
    // that one is right.
    const bool correcto = ValidarFecha(EditDesdeFOferta->text(), QStringLiteral("Desde Fecha Oferta"))
                          && ValidarFecha(EditHastaFOferta->text(), QStringLiteral("Hasta Fecha Oferta"))
                          && fechaOpcional(EditDesdeFSolicitud, QStringLiteral("Desde Fecha Solicitud"))
                          && fechaOpcional(EditHastaFSolicitud, QStringLiteral("Hasta Fecha Solicitud"))
                          && ValidarEntero(EditDesdeCliente->text(), QStringLiteral("Desde Cliente"))
                          && ValidarEntero(EditHastaCliente->text(), QStringLiteral("Hasta Cliente"))
                          && ValidarEntero(EditDesdeOferta->text(), QStringLiteral("Desde Nº Oferta"))
                          && ValidarEntero(EditHastaOferta->text(), QStringLiteral("Hasta Nº Oferta"));
    // Checked even when a range has already failed. With no state ticked AceptarFila would have no
    // state to let through, so the run is refused with a message.
    if (std::none_of(Situaciones.cbegin(), Situaciones.cend(), [](const QCheckBox* S) { return S->isChecked(); })) {
        MensajeAviso(QStringLiteral("¡Debe seleccionar al menos una Situación!"));
        return false;
    }
    return correcto;
}

// Builds the statement and its values side by side: each placeholder added to the text needs its
// value appended to Valores at the same moment, because they are matched by position only.
QString TfOCLICOFE::SentenciaConsulta(QVariantList& Valores)
{
    QString join, where;
    // Gives back two pieces of SQL for the analysis groups: join belongs between FROM and WHERE,
    // where among the conditions. Valores is not handed over, so these pieces must not bring
    // placeholders of their own, which would shift the values after them.
    CondicionesGrupos(QStringLiteral("CLIENTE=O.CodigoCliente"), join, where);
    QString sql =
        SelectOfertas(QStringLiteral("(SELECT COUNT(R.NumeroOferta) FROM OFERTA R WHERE R.NumeroOfertaOrigen = "
                                     "O.NumeroOferta)"))
        + join
        + QStringLiteral(" WHERE O.NumeroOferta >= ? AND O.NumeroOferta <= ? AND O.CodigoCliente >= ? "
                         "AND O.CodigoCliente <= ? AND O.FechaOferta >= ? AND O.FechaOferta <= ?");
    // Six values for the six placeholders above, in the same order: offer number, customer and
    // offer date, each as lower and then upper bound.
    Valores = {EditDesdeOferta->text().trimmed().toLongLong(), EditHastaOferta->text().trimmed().toLongLong(),
               EditDesdeCliente->text().trimmed().toLongLong(), EditHastaCliente->text().trimmed().toLongLong(),
               TextoAFechaHoraDef(EditDesdeFOferta->text()),      TextoAFechaHoraDef(EditHastaFOferta->text())};
    // An empty request-date bound leaves its end open.
    if (!EditDesdeFSolicitud->text().trimmed().isEmpty()) {
        sql += QStringLiteral(" AND O.FechaSolicitud >= ?");
        Valores << TextoAFechaHoraDef(EditDesdeFSolicitud->text());
    }
    if (!EditHastaFSolicitud->text().trimmed().isEmpty()) {
        sql += QStringLiteral(" AND O.FechaSolicitud <= ?");
        Valores << TextoAFechaHoraDef(EditHastaFSolicitud->text());
    }
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" AND ") + where;
    // The history also lists the revisions of the offer, whatever their
    // ranges.
    if (VerSoloRevisionesOferta) {
        // The second half finds the offers whose origin is the offer in question. For offer 120
        // the first half is narrowed to 120 to 120 and this one adds those with NumeroOfertaOrigen
        // 120; the group conditions and the other ranges stay in the first half. Its revision
        // count can be a plain 0 because the "*" is not shown in the history.
        sql += QStringLiteral(" UNION ") + SelectOfertas(QStringLiteral("0"))
               + QStringLiteral("WHERE O.NumeroOfertaOrigen = ?");
        // The last placeholder of the text, hence the last value. PrepararHistorial has written
        // the same number in both offer bounds, so the lower one is enough.
        Valores << EditDesdeOferta->text().trimmed().toLongLong();
    }
    return sql;
}

// Fills the five columns the statement leaves open, writing each row in place by its EColumna
// position. The figures are worked out offer by offer through one shared reader, and depend on the
// currency box and on the history mode as they stand when this runs.
void TfOCLICOFE::CalcularCamposFilas(QList<fw::dataset::TFila>& Filas)
{
    // Without the offers module or its connection the reader stays empty: the calculation is
    // skipped and each row gets the figures of a newly made TTotalesVenta, while the mark and the
    // abbreviation are still filled.
    fw::db::TDbConnection* c = MDOfertas ? MDOfertas->Conexion() : nullptr;
    const bool enBase = ValoracionEnMonedaBase->isChecked();
    const QString opciones = enBase ? QStringLiteral("EnMonedaBase") : QString();
    // The parameters the totals read are read once for the whole run.
    const fw::funciones::TLectorVentas lector =
        c ? fw::funciones::LectorMemorizado(fw::funciones::LectorConexion(*c)) : fw::funciones::TLectorVentas();
    for (fw::dataset::TFila& fila : Filas) {
        // Made anew for each row, so that no figure of the previous offer can remain in this one.
        fw::funciones::TTotalesVenta t;
        if (lector)
            fw::funciones::fnTalven_CalculaTotalesOferta(lector, fila.at(cCofNumero).toInt(), opciones, t);
        fila[cCofTotales] = fw::funciones::TextoTotalesVenta(t, QStringLiteral("TotalOferta"));
        // Rounded here, before the rows are added up, so the totals under the grid are the sums of
        // the amounts as rounded in the rows.
        fila[cCofBase] = RedondearMoneda(t.BaseImponible);
        fila[cCofTotal] = RedondearMoneda(t.TotalOferta);
        // An offer with origin 118 is marked because it revises another, one with origin 0 and two
        // revisions because it is revised, and one with 0 in both is not. A null origin counts as
        // 0 through toInt. In the history the mark would say nothing, as its rows are there for
        // being related.
        fila[cCofConRevisiones] =
            !VerSoloRevisionesOferta && (fila.at(cCofOrigen).toInt() != 0 || fila.at(cCofRevisiones).toInt() != 0)
                ? QStringLiteral("*")
                : QString();
        // With the base currency one abbreviation serves all the rows, so the offer's own currency
        // is not looked up.
        if (enBase) {
            fila[cCofAbreviatura] = TModuloDatos::AbreviaturaMonedaBase;
            continue;
        }
        fila[cCofAbreviatura] = AbreviaturaMoneda(fila.at(cCofMoneda).toInt());
    }
}

// A row passes when its trimmed state is one of the four words and SituacionFiltrada holds for the
// box of that word. A state spelt in another way, or empty, is dropped whatever is ticked, so a
// new state needs its own box and line here.
bool TfOCLICOFE::AceptarFila(fw::dataset::TDataSet& Fila)
{
    const QString estado = Fila.FieldByName(QStringLiteral("EstadoGlobal"))->AsString().trimmed();
    return (SituacionFiltrada(Solicitadas) && estado == QLatin1String("Solicitada"))
           || (SituacionFiltrada(Ofertadas) && estado == QLatin1String("Ofertada"))
           || (SituacionFiltrada(Sustituidas) && estado == QLatin1String("Sustituida"))
           || (SituacionFiltrada(Resueltas) && estado == QLatin1String("Resuelta"));
}

// Works by filling in the ordinary selection and applying it, so the history goes through the same
// checks, statement and calculation as a normal query. The order matters: fields and boxes first,
// then the mode, then the run.
void TfOCLICOFE::PrepararHistorial(int Numero, const QDateTime& FechaOferta, const QDateTime& FechaSolicitud)
{
    // An invalid date becomes an empty text, which for the request date means an open end. 3 May
    // 2024 becomes "3/5/2024", the same day-first form that IniciarSeleccion writes.
    const auto fecha = [](const QDateTime& F) {
        return F.isValid() ? F.date().toString(QStringLiteral("d/M/yyyy")) : QString();
    };
    EditDesdeCliente->setText(QStringLiteral("0"));
    EditHastaCliente->setText(QStringLiteral("999999999"));
    EditDesdeFOferta->setText(fecha(FechaOferta));
    EditDesdeFSolicitud->setText(fecha(FechaSolicitud));
    // The same number in both bounds leaves one offer in the first half of the statement; the
    // revisions come in through the UNION.
    EditDesdeOferta->setText(QString::number(Numero));
    EditHastaOferta->setText(QString::number(Numero));
    PorNumeroOferta->setChecked(true);
    // A revised offer and its revisions may be in different states, and AceptarFila would hide
    // those whose box is not ticked.
    for (QCheckBox* s : {Solicitadas, Ofertadas, Resueltas, Sustituidas})
        s->setChecked(true);
    // The selection is locked and shown so.
    for (QLineEdit* e : {EditDesdeFOferta, EditHastaFOferta, EditDesdeCliente, EditHastaCliente, EditDesdeOferta,
                         EditHastaOferta, EditDesdeFSolicitud, EditHastaFSolicitud}) {
        QPalette p = e->palette();
        // setColor without a colour group sets the colour for all of them, including the disabled
        // group the field enters two lines further on; the field then has the background of a
        // button.
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        e->setPalette(p);
        e->setEnabled(false);
    }
    // The groups are locked along with the ranges, since a group condition could take the offer
    // itself out of its own history.
    pbRangoGruposAnalisis->setEnabled(false);
    // Has to be set before pbAplicarClick: SentenciaConsulta reads it to add the revisions and
    // CalcularCamposFilas to leave out the mark. Nothing in this class clears it again, so the
    // window stays a history.
    VerSoloRevisionesOferta = true;
    SetCaption(QStringLiteral("Consulta de Ofertas a Cliente (Historial de Revisiones de la Oferta N. ")
               + QString::number(Numero) + u')');
    pbAplicarClick(this);
}

void TfOCLICOFE::VerDetalledeOfertaClick(QObject*)
{
    VerDetalleLineasOferta(QStringLiteral("LOFERTA"), QStringLiteral("FechaOferta"));
}

// Does nothing without the offers module, with the query not yet run or with no rows, as there is
// then no current offer to read a number from.
void TfOCLICOFE::VerRevisionesdeOfertaClick(QObject*)
{
    Proteger([this] {
        if (!MDOfertas || !ClientDataSet1->Active() || ClientDataSet1->IsEmpty())
            return;
        MDOfertas->VerHistorialRevisionesOferta(
            ClientDataSet1->FieldByName(QStringLiteral("NumeroOferta"))->AsInteger(), QStringLiteral("Tag1"));
    });
}

// DefinirAcceso is given the button's name, and this method has that name with Click added; the
// two have to be renamed together. The work is left to the base class.
void TfOCLICOFE::pbAccederA_IntroduccionOfertasClick(QObject* Sender)
{
    pbAccesoClick(Sender);
}
