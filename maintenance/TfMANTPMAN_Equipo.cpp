// The preventive maintenance plan: choosing the equipment (typed, searched,
// previous and next), the preselection of its lists, the change of tab, the
// use and last realisation of every plan row and the red of the overdue
// ones, and the names shown under the grids.
#include "maintenance/TfMANTPMAN.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/FalloSentencia.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "helpers/TextosComunes.h"
#include "maintenance/CalculoMantenimiento.h"
#include "maintenance/TMDMantenimiento.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TCursorEspera.h"

#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTabWidget>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfMantPmanEquipo {

const QString kEquipoNoExiste = QStringLiteral("El Equipo no existe!");
const QString kDebeIntroducirEquipo = QStringLiteral("Debe introducción un equipo para ver su plan de mantenimiento.");
const QString kSinRestriccion = QStringLiteral("No ha realizado ninguna restricción de valores. ¿Desea continuar y "
                                               "presentar todos los datos disponibles?");

// The rows of a one-column statement on the company database, values
// bound; none when it fails (the statement service has told the user).
QStringList LineasConsultaPlan(const QString& SentenciaSQL, const QVariantList& Valores)
{
    if (!ModuloDatos)
        return {};
    const QString r = ModuloDatos->EjecutarSentenciaSQLParametros(SentenciaSQL, QString(), QString(), Valores);
    if (EsFalloSentenciaSQL(r))
        return {};
    QStringList lineas = r.split(QStringLiteral("\r\n"));
    while (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return lineas;
}

QString ValorConsultaPlan(const QString& SentenciaSQL, const QVariantList& Valores)
{
    return LineasConsultaPlan(SentenciaSQL, Valores).value(0);
}

bool MismoCodigoPlan(const QString& A, const QString& B)
{
    // Codes compare as the server compares them: without regard to case.
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

QString FechaCortaPlan(const QDateTime& Fecha)
{
    return Fecha.isValid() ? fw::FechaRegional(Fecha.date()) : QString();
}

QString ClaveCalculoPlan(const QString& Equipo, const QString& Resto)
{
    return Equipo.toUpper() + QLatin1Char('|') + Resto;
}

// The name of an operator or supplier by code ("" for 0).
QString NombreRealizadorPlan(const QString& TipoOperacion, int Codigo)
{
    if (Codigo == 0)
        return QString();
    const QString tabla =
        TipoOperacion == mantenimiento::kInterna ? QStringLiteral("OPERARIO") : QStringLiteral("PROVEEDR");
    return ValorConsultaPlan(QStringLiteral("SELECT Nombre FROM ") + tabla + QStringLiteral(" WHERE Codigo = ?"),
                             {Codigo});
}

// The plan row the dataset is reading is overdue: its use reaches the
// periodicity past the last realisation. A row whose unit is none of the
// seven has no use, and is never overdue.
bool FilaPlanVencidaDe(const TDataSet& Plan)
{
    const TField* uso = Plan.FindField(QStringLiteral("UsoAcumulado"));
    const TField* periodicidad = Plan.FindField(QStringLiteral("Periodicidad"));
    const TField* punto = Plan.FindField(QStringLiteral("PuntoUltimaRealizacion"));
    if (!uso || !periodicidad || !punto || uso->IsNull())
        return false;
    return mantenimiento::EstaVencida(static_cast<double>(uso->AsFloat()), static_cast<double>(periodicidad->AsFloat()),
                                      static_cast<double>(punto->AsFloat()));
}

} // namespace tfMantPmanEquipo

// ------------------------------------------------------------ choosing the equipment

void TfMANTPMAN::EditCodigoEquipoExit(QObject*)
{
    if (fValidandoEquipo)
        return;
    fValidandoEquipo = true;
    Proteger([this] {
        const QString codigo = EditCodigoEquipo->text().trimmed();
        if (codigo.isEmpty()) {
            MensajeAviso(tfMantPmanEquipo::kEquipoNoExiste);
            QPointer<QLineEdit> edit(EditCodigoEquipo);
            QMetaObject::invokeMethod(
                this,
                [edit] {
                    if (edit)
                        edit->setFocus(Qt::OtherFocusReason);
                },
                Qt::QueuedConnection);
            return;
        }
        MostrarEquipo(codigo);
        // Another equipment's plan is never shown under this one's header.
        if (!fPreseleccionHecha || !tfMantPmanEquipo::MismoCodigoPlan(codigo, fEquipoPreseleccion))
            pbPreseleccionDatosClick(this);
    });
    fValidandoEquipo = false;
}

void TfMANTPMAN::MostrarEquipo(const QString& Codigo)
{
    const fw::ui::TCursorEspera cursor;
    EditDescripcionEquipo->setText(tfMantPmanEquipo::ValorConsultaPlan(
        QStringLiteral("SELECT Descripcion FROM EQUIPO WHERE CodigoEquipo = ?"), {Codigo}));
    EditPrimerUso->setText(MDMantenimiento ? tfMantPmanEquipo::FechaCortaPlan(MDMantenimiento->PrimeraFechaUso(Codigo))
                                           : QString());
    EditUltimoUso->setText(MDMantenimiento ? tfMantPmanEquipo::FechaCortaPlan(MDMantenimiento->UltimaFechaUso(Codigo))
                                           : QString());
    CalcularUsosEquipo(Codigo);
}

void TfMANTPMAN::CalcularUsosEquipo(const QString& Codigo)
{
    // The uses are read afresh for each choice.
    OlvidarCalculos();
    fEquipoUsos = Codigo;
    const QStringList unidades = tfMantPmanEquipo::LineasConsultaPlan(
        QStringLiteral("SELECT DISTINCT UnidadPeriodicidad FROM PMEQUIPO WHERE CodigoEquipo = ?"), {Codigo});
    const struct {
        const QString& Unidad;
        double& Uso;
    } campos[] = {
        {mantenimiento::kDias, UsoAcumuladoDias},     {mantenimiento::kSemanas, UsoAcumuladoSemanas},
        {mantenimiento::kMeses, UsoAcumuladoMeses},   {mantenimiento::kAnios, UsoAcumuladoAnos},
        {mantenimiento::kHoras, UsoAcumuladoHoras},   {mantenimiento::kKm, UsoAcumuladoKm},
        {mantenimiento::kPiezas, UsoAcumuladoPiezas},
    };
    // Units outside the seven are passed over; the others keep their values.
    for (const QString& unidad : unidades)
        for (const auto& c : campos)
            if (unidad == c.Unidad)
                c.Uso = UsoEquipoUnidad(Codigo, unidad);
}

double TfMANTPMAN::UsoAcumuladoUnidad(const QString& Unidad) const
{
    if (Unidad == mantenimiento::kDias)
        return UsoAcumuladoDias;
    if (Unidad == mantenimiento::kSemanas)
        return UsoAcumuladoSemanas;
    if (Unidad == mantenimiento::kMeses)
        return UsoAcumuladoMeses;
    if (Unidad == mantenimiento::kAnios)
        return UsoAcumuladoAnos;
    if (Unidad == mantenimiento::kHoras)
        return UsoAcumuladoHoras;
    if (Unidad == mantenimiento::kKm)
        return UsoAcumuladoKm;
    if (Unidad == mantenimiento::kPiezas)
        return UsoAcumuladoPiezas;
    return 0;
}

// Uses and points are read once per equipment, unit and operation until the
// next choice or refresh: the grid works them out again on every change of a
// row. The use of a unit that the plan did not have when the equipment was
// chosen, or of another equipment's row (every equipment shown), is read
// when first asked for, never taken from another unit or equipment.
double TfMANTPMAN::UsoEquipoUnidad(const QString& Equipo, const QString& Unidad)
{
    const QString clave = tfMantPmanEquipo::ClaveCalculoPlan(Equipo, Unidad);
    const auto it = fUsos.constFind(clave);
    if (it != fUsos.constEnd())
        return it.value();
    const double uso =
        MDMantenimiento ? MDMantenimiento->AcumuladoUsoEquipo(Equipo, Unidad, TMDMantenimiento::Hoy(), 999999999) : 0;
    fUsos.insert(clave, uso);
    return uso;
}

double TfMANTPMAN::PuntoUltimaRealizacion(const QString& Equipo, int Operacion, const QString& Unidad)
{
    const QString clave =
        tfMantPmanEquipo::ClaveCalculoPlan(Equipo, QString::number(Operacion) + QLatin1Char('|') + Unidad);
    const auto it = fPuntos.constFind(clave);
    if (it != fPuntos.constEnd())
        return it.value();
    const double punto = MDMantenimiento ? MDMantenimiento->PuntoUltimaRealizacion(Equipo, Operacion, Unidad) : 0;
    fPuntos.insert(clave, punto);
    return punto;
}

void TfMANTPMAN::OlvidarCalculos()
{
    fUsos.clear();
    fPuntos.clear();
}

void TfMANTPMAN::ActualizarEquipo()
{
    const QString codigo = EditCodigoEquipo->text().trimmed();
    if (!fPreseleccionHecha || codigo.isEmpty() || !tfMantPmanEquipo::MismoCodigoPlan(codigo, fEquipoPreseleccion)
        || HayEdicion())
        return;
    MostrarEquipo(codigo);
    for (TZRBTable* tabla : {Table2, Table3})
        if (tabla->Active())
            tabla->Refresh();
}

void TfMANTPMAN::EditCodigoEquipoDblClick(QObject*)
{
    Proteger([this] {
        const std::optional<QStringList> elegido =
            ServiciosBusqueda().BuscarEnTabla(NombreTabla1, IndiceBusqueda, QString(), QString());
        if (!elegido || elegido->isEmpty() || elegido->first().trimmed().isEmpty())
            return;
        const QString codigo = elegido->first().trimmed();
        EditCodigoEquipo->setText(codigo);
        // The uses are those of the equipment chosen, at once.
        MostrarEquipo(codigo);
        pbPreseleccionDatosClick(this);
    });
}

void TfMANTPMAN::BuscarDatosDBEdit(QObject* Sender)
{
    if (Sender == EditCodigoEquipo || ActiveControl() == EditCodigoEquipo)
        EditCodigoEquipoDblClick(EditCodigoEquipo);
}

void TfMANTPMAN::pbEquipoAnteriorClick(QObject*)
{
    Proteger([this] { MoverEquipo(false); });
}

void TfMANTPMAN::pbEquipoSiguienteClick(QObject*)
{
    Proteger([this] { MoverEquipo(true); });
}

void TfMANTPMAN::MoverEquipo(bool Adelante)
{
    if (!Table1->Active())
        return;
    const QString codigo = EditCodigoEquipo->text().trimmed();
    const TField* campo = Table1->FieldByName(QStringLiteral("CodigoEquipo"));
    // The list stands on the code shown or, for a code that is not there, on
    // the first one after it (the last one when none follows).
    Table1->FindNearest({codigo});
    bool alFinal = TModuloDatos::EsTablaVacia(Table1);
    if (!alFinal) {
        const int orden = campo->AsString().compare(codigo, Qt::CaseInsensitive);
        if (Adelante && orden <= 0) {
            Table1->Next();
            alFinal = Table1->Eof();
        } else if (!Adelante && orden >= 0) {
            Table1->Prior();
            alFinal = Table1->Bof();
        }
    }
    if (alFinal) {
        MensajeInformacion(Adelante ? TextoUltimoRegistro() : TextoPrimerRegistro());
        return;
    }
    const QString nuevo = campo->AsString();
    EditCodigoEquipo->setText(nuevo);
    MostrarEquipo(nuevo);
    pbPreseleccionDatosClick(this);
}

// ------------------------------------------------------------ preselection

void TfMANTPMAN::pbPreseleccionDatosClick(QObject*)
{
    Proteger([this] {
        const QString codigo = EditCodigoEquipo->text().trimmed();
        if (!codigo.isEmpty()) {
            QString literal;
            Entrecomillar(codigo, literal);
            ClausulaWhere = QStringLiteral(" WHERE CodigoEquipo = ") + literal;
            fEquipoPreseleccion = codigo;
        } else {
            MensajeAviso(tfMantPmanEquipo::kDebeIntroducirEquipo);
        }
        if (ClausulaWhere.isEmpty()) {
            QString respuesta;
            MensajeConfirmacion(tfMantPmanEquipo::kSinRestriccion, QStringLiteral("NO"), respuesta);
            if (respuesta != QLatin1String("SI"))
                return;
            fEquipoPreseleccion.clear();
        }
        const fw::ui::TCursorEspera cursor;
        AplicarPreseleccion(fEquipoPreseleccion);
    });
}

void TfMANTPMAN::AplicarPreseleccion(const QString& Codigo)
{
    // A row being typed is settled before the lists are read again.
    for (TZRBTable* tabla : TablasEditables())
        if (Editando(tabla))
            tabla->CheckBrowseMode();
    // What the reports say may have changed since the lists were read.
    fPuntos.clear();
    for (TZRBTable* tabla : {Table2, Table3, Table4}) {
        if (!tabla->Active())
            continue;
        if (Codigo.isEmpty()) {
            tabla->CancelRange();
            if (tabla == Table3)
                tabla->SetIndexFieldNames(QString());
        } else {
            // The reports in number order within the equipment.
            if (tabla == Table3)
                tabla->SetIndexFieldNames(QStringLiteral("CodigoEquipo;NumeroParte"));
            tabla->SetRange({Codigo}, {Codigo});
        }
    }
    fPreseleccionHecha = true;
    AbrirMateriales();
}

// The materials of the current plan operation, under that operation's own
// equipment (the header's when the plan is empty).
void TfMANTPMAN::AbrirMateriales()
{
    if (!Table5->Active() || Editando(Table5))
        return;
    const bool hayPlan = Table2->Active() && !TModuloDatos::EsTablaVacia(Table2);
    QString equipo = hayPlan ? Table2->FieldByName(QStringLiteral("CodigoEquipo"))->AsString() : QString();
    if (equipo.isEmpty())
        equipo = EditCodigoEquipo->text().trimmed();
    const int operacion = hayPlan ? Table2->FieldByName(QStringLiteral("NumeroOperacion"))->AsInteger() : 0;
    QString literal;
    Entrecomillar(equipo, literal);
    ClausulaWhere5 = QStringLiteral(" WHERE CodigoEquipo = ") + literal + QStringLiteral(" AND NumeroOperacion = '")
                     + QString::number(operacion) + QLatin1Char('\'');
    fEquipoMateriales = equipo;
    fOperacionMateriales = operacion;
    Table5->SetRange({equipo, operacion}, {equipo, operacion});
}

// ------------------------------------------------------------ tabs

void TfMANTPMAN::PageControl1Change(QObject*)
{
    if (fCambiandoPestana)
        return;
    // A row being typed keeps its tab until it is saved or cancelled.
    QWidget* volver = nullptr;
    if (Editando(Table2))
        volver = TabSheetPlan;
    else if (Editando(Table4))
        volver = TabSheetRecambios;
    else if (Editando(Table5))
        volver = TabSheetMateriales;
    else if (Editando(Table3))
        volver = TabSheetRealizado;
    if (volver && PageControl1->currentWidget() != volver) {
        MensajeAviso(TextoTerminarEdicionCarpeta());
        fCambiandoPestana = true;
        PageControl1->setCurrentWidget(volver);
        fCambiandoPestana = false;
    }
    Proteger([this] { AbrirMateriales(); });
}

// ------------------------------------------------------------ uses and overdue rows

void TfMANTPMAN::Table2CalcFields()
{
    const QString equipo = Table2->FieldByName(QStringLiteral("CodigoEquipo"))->AsString();
    const QString unidad = Table2->FieldByName(QStringLiteral("UnidadPeriodicidad"))->AsString();
    const int operacion = Table2->FieldByName(QStringLiteral("NumeroOperacion"))->AsInteger();
    if (equipo.isEmpty())
        return;
    if (mantenimiento::EsUnidadCalendario(unidad) || mantenimiento::EsUnidadUso(unidad))
        Table2->FieldByName(QStringLiteral("UsoAcumulado"))->SetValue(UsoEquipoUnidad(equipo, unidad));
    Table2->FieldByName(QStringLiteral("PuntoUltimaRealizacion"))
        ->SetValue(PuntoUltimaRealizacion(equipo, operacion, unidad));
}

void TfMANTPMAN::TeclearUltimaRealizacion(QChar Primera)
{
    if (!Table2->Active() || TModuloDatos::EsTablaVacia(Table2) || !MDMantenimiento)
        return;
    if (Table2->State() != TDataSetState::dsBrowse) {
        MensajeAviso(QStringLiteral("¡Debe grabar la operación antes de indicar su última realización!"));
        return;
    }
    const QString equipo = Table2->FieldByName(QStringLiteral("CodigoEquipo"))->AsString();
    const int operacion = Table2->FieldByName(QStringLiteral("NumeroOperacion"))->AsInteger();
    const QString unidad = Table2->FieldByName(QStringLiteral("UnidadPeriodicidad"))->AsString();
    // The key that opened the box is the figure's first digit: the caret
    // stays after it, so that the next keys follow it instead of replacing it.
    QString texto = QString(Primera) + QStringLiteral(":SelStart:");
    MensajePedirDato(QStringLiteral("Introduzca el punto de la última realización en ") + unidad + QStringLiteral(":"),
                     texto);
    if (texto.trimmed().isEmpty())
        return;
    long double punto = 0;
    if (!fw::LeerNumeroRegional(texto.trimmed(), punto)) {
        MensajeAviso(QStringLiteral("¡El punto de la última realización \"") + texto.trimmed()
                     + QStringLiteral("\" no es un número!"));
        return;
    }
    int parte = 0;
    QString motivo;
    if (!MDMantenimiento->RegistrarUltimaRealizacion(equipo, operacion, double(punto), parte, motivo)) {
        MensajeAviso(motivo);
        return;
    }
    // The row shows the realisation stored, and the reports tab its report.
    OlvidarCalculos();
    const fw::dataset::TBookmark fila = Table2->GetBookmark();
    for (TZRBTable* tabla : {Table2, Table3})
        tabla->Refresh();
    Table2->GotoBookmark(fila);
}

bool TfMANTPMAN::OperacionActualVencida() const
{
    return Table2->Active() && !TModuloDatos::EsTablaVacia(Table2) && tfMantPmanEquipo::FilaPlanVencidaDe(*Table2);
}

bool TfMANTPMAN::FilaPlanVencida(const QModelIndex& Indice)
{
    return Indice.isValid() && Indice.data(Qt::ForegroundRole).isValid();
}

void TfMANTPMAN::InstalarDibujoVencidas()
{
    // The memo markers of the standard drawing, and overdue rows in red.
    TfGENEINIC::AsignarDBGridDrawColumnCellStandard(DBGridPlan);
    DBGridPlan->OnColorFila = [](TDataSet& Plan) {
        return tfMantPmanEquipo::FilaPlanVencidaDe(Plan) ? GetBetterColor(QColor(255, 0, 0)) : QColor();
    };
}

// ------------------------------------------------------------ names under the grids

void TfMANTPMAN::MostrarNombrePlan()
{
    QString tipo;
    int codigo = 0;
    if (Table2->Active() && !TModuloDatos::EsTablaVacia(Table2)) {
        tipo = Table2->FieldByName(QStringLiteral("TipoOperacion"))->AsString();
        codigo = Table2->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger();
    }
    LabelProveedorPlan->setText(tipo == mantenimiento::kInterna || tipo.isEmpty() ? QStringLiteral("Operario")
                                                                                  : QStringLiteral("Proveedor"));
    EditNombreProveedorPlan->setText(tfMantPmanEquipo::NombreRealizadorPlan(tipo, codigo));
}

void TfMANTPMAN::MostrarNombreRealizador()
{
    QString nombre;
    if (Table3->Active() && !TModuloDatos::EsTablaVacia(Table3))
        nombre = tfMantPmanEquipo::NombreRealizadorPlan(
            Table3->FieldByName(QStringLiteral("TipoOperacion"))->AsString(),
            Table3->FieldByName(QStringLiteral("CodigoRealizador"))->AsInteger());
    EditNombreRealizador->setText(nombre);
}

void TfMANTPMAN::MostrarNombreProveedorRecambio()
{
    QString nombre;
    if (Table4->Active() && !TModuloDatos::EsTablaVacia(Table4))
        nombre = tfMantPmanEquipo::NombreRealizadorPlan(
            mantenimiento::kExterna, Table4->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger());
    EditNombreProveedorRecambio->setText(nombre);
}
