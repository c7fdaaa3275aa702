// The equipment master: the other programs it opens for the equipment on
// screen, the imports from process centres and tooling, and the code
// lookups of its fields.
#include "maintenance/TfCALIEQUI.h"

#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "maintenance/MaestrosMantenimiento.h"
#include "maintenance/TfMANTAVER.h"
#include "maintenance/TfMANTPAOP.h"
#include "maintenance/TfMANTPAUS.h"
#include "platform/widgets/TDBEdit.h"

#include <QComboBox>
#include <QLineEdit>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;

namespace tfCaliEquiAccesos {

// The keyed table or query of another form by its component name.
TDataSet* DataSetDe(QWidget* Form, const char* Nombre)
{
    return Form ? qobject_cast<TDataSet*>(fw::ui::BuscarHijo(Form, QLatin1String(Nombre))) : nullptr;
}

// Puts a text into another form's edit, whatever kind of edit it is.
void EscribirEnControl(QObject* Control, const QString& Texto)
{
    if (auto* combo = qobject_cast<QComboBox*>(Control)) {
        if (combo->isEditable())
            combo->setEditText(Texto);
        else
            combo->setCurrentText(Texto);
    } else if (auto* edit = qobject_cast<QLineEdit*>(Control)) {
        edit->setText(Texto);
    }
}

} // namespace tfCaliEquiAccesos

// ------------------------------------------------------------ other programs

void TfCALIEQUI::pbAccederA_PlanMantenimientoClick(QObject*)
{
    Proteger([this] {
        const QString codigo = CodigoEquipoActual();
        QWidget* form = maestrosMantenimiento::AbrirProgramaAutorizado(TituloPlan(), QStringLiteral("TfMANTPMAN"),
                                                                       QStringLiteral("fMANTPMAN"));
        if (!form)
            return;
        // The plan is asked for the equipment as its user would ask: the
        // code typed in, the field left, the preselection applied.
        QObject* edit = fw::ui::BuscarHijo(form, QStringLiteral("EditCodigoEquipo"));
        tfCaliEquiAccesos::EscribirEnControl(edit, codigo);
        fw::ui::InvocarMetodo(form, QStringLiteral("EditCodigoEquipoExit"), edit);
        fw::ui::InvocarMetodo(form, QStringLiteral("pbPreseleccionDatosClick"),
                              fw::ui::BuscarHijo(form, QStringLiteral("pbPreseleccionDatos")));
    });
}

void TfCALIEQUI::AbrirFiltradoPorEquipo(const QString& Titulo, const QString& Clase, const QString& NombreForm,
                                        QString& CodigoEquipoPorDefecto)
{
    Proteger([&] {
        const QString codigo = CodigoEquipoActual();
        QWidget* form = maestrosMantenimiento::AbrirProgramaAutorizado(Titulo, Clase, NombreForm);
        if (!form)
            return;
        // The opened form shows and makes only this equipment's rows: its
        // filter carries the code as a quoted literal, never as SQL.
        if (TDataSet* tabla = tfCaliEquiAccesos::DataSetDe(form, "Table1")) {
            tabla->CheckBrowseMode();
            tabla->SetFiltered(false);
            tabla->SetFilter(maestrosMantenimiento::FiltroCodigoEquipo(codigo));
            tabla->SetFiltered(true);
        }
        // New rows there start with this equipment (the form cleared its
        // default when it was made).
        CodigoEquipoPorDefecto = codigo;
    });
}

void TfCALIEQUI::pbAccederA2_PartesOperacionesClick(QObject*)
{
    AbrirFiltradoPorEquipo(TituloPartesOperaciones(), QStringLiteral("TfMANTPAOP"), QStringLiteral("fMANTPAOP"),
                           TfMANTPAOP::CodigoEquipoPorDefecto);
}

void TfCALIEQUI::pbAccederA3_PartesUsoClick(QObject*)
{
    AbrirFiltradoPorEquipo(TituloPartesUso(), QStringLiteral("TfMANTPAUS"), QStringLiteral("fMANTPAUS"),
                           TfMANTPAUS::CodigoEquipoPorDefecto);
}

void TfCALIEQUI::pbAccederA4_AvisoAveriaClick(QObject*)
{
    AbrirFiltradoPorEquipo(TituloAvisosAveria(), QStringLiteral("TfMANTAVER"), QStringLiteral("fMANTAVER"),
                           TfMANTAVER::CodigoEquipoPorDefecto);
}

void TfCALIEQUI::AbrirListadoEquipo(const QString& Titulo, const QString& Clase, const QString& NombreForm)
{
    Proteger([&] {
        const QString codigo = CodigoEquipoActual();
        QWidget* form =
            maestrosMantenimiento::AbrirProgramaAutorizado(Titulo, Clase, NombreForm, QStringLiteral("Create"));
        if (!form)
            return;
        form->setProperty("DesdeEquipoInicial", codigo);
        form->setProperty("HastaEquipoInicial", codigo);
        form->setProperty("ImpresionDirecta", false);
    });
}

void TfCALIEQUI::pbImprimirClick(QObject*)
{
    AbrirListadoEquipo(TituloFichaVida(), QStringLiteral("TfCALILFVE"), QStringLiteral("fCALILFVE"));
}

void TfCALIEQUI::pbImprimir2_EtiquetaClick(QObject*)
{
    AbrirListadoEquipo(TituloEtiquetas(), QStringLiteral("TfMANTLEEQ"), QStringLiteral("fMANTLEEQ"));
}

void TfCALIEQUI::IntroducirunNuevoRegistrodeCalibracin1Click(QObject*)
{
    Proteger([this] {
        const QString codigo = CodigoEquipoActual();
        if (codigo.isEmpty())
            return;
        QWidget* form = maestrosMantenimiento::AbrirProgramaAutorizado(
            TituloRegistrosCalibracion(), QStringLiteral("TfCALICALB"), QStringLiteral("fCALICALB"));
        TDataSet* tabla = tfCaliEquiAccesos::DataSetDe(form, "Table1");
        if (!tabla)
            return;
        // A new record there, as its add would start it, for this equipment.
        if (!fw::ui::InvocarMetodo(form, QStringLiteral("AgregarClick")))
            tabla->Append();
        if (tabla->State() == TDataSetState::dsInsert)
            tabla->FieldByName(QStringLiteral("CodigoEquipo"))->SetAsString(codigo);
    });
}

void TfCALIEQUI::AccederalRegistrodeCalibracinAsociado1Click(QObject*)
{
    Proteger([this] {
        if (!Calibracion->Active() || TModuloDatos::EsTablaVacia(Calibracion))
            return;
        const QVariant numero = Calibracion->FieldByName(QStringLiteral("NumeroRegistro"))->Value();
        QWidget* form = maestrosMantenimiento::AbrirProgramaAutorizado(
            TituloRegistrosCalibracion(), QStringLiteral("TfCALICALB"), QStringLiteral("fCALICALB"));
        if (auto* tabla = qobject_cast<TZRBTable*>(tfCaliEquiAccesos::DataSetDe(form, "Table1"))) {
            tabla->CheckBrowseMode();
            tabla->FindKey({numero});
        }
    });
}

void TfCALIEQUI::GridCalibracionDblClick(QObject* Sender)
{
    AccederalRegistrodeCalibracinAsociado1Click(Sender);
}

void TfCALIEQUI::pbDocumentacionElectronicaClick(QObject* Sender)
{
    DocumentacionElectronica1Click(Sender ? Sender : DocumentacionElectronica1);
}

// ------------------------------------------------------------ imports

void TfCALIEQUI::Importar(const QString& Pregunta, const QString& SentenciaSQL)
{
    Proteger([&] {
        QString respuesta;
        MensajeConfirmacion(Pregunta, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI") || !ModuloDatos)
            return;
        Table1->CheckBrowseMode();
        const QString codigo = TModuloDatos::EsTablaVacia(Table1) ? QString() : CodigoEquipoActual();
        // A failure is told by the statement service; the table is read
        // again all the same.
        ModuloDatos->EjecutarSentenciaSQL(SentenciaSQL, QStringLiteral("Database"), QString());
        Table1->Refresh();
        if (codigo.isEmpty() || !Table1->FindKey({codigo}))
            Table1->First();
    });
}

void TfCALIEQUI::pbImportar_ProcesoClick(QObject*)
{
    // Only the codes that are no equipment yet: an imported centre becomes
    // an equipment whose process is itself.
    Importar(QStringLiteral("¿Desea importar datos del Maestro de Centros de Proceso?"),
             QStringLiteral("INSERT INTO EQUIPO (CodigoEquipo, Descripcion, CodigoProceso)  SELECT Codigo, "
                            "Descripcion, Codigo FROM PROCESO WHERE Codigo NOT IN (SELECT CodigoEquipo FROM EQUIPO)"));
}

void TfCALIEQUI::pbImportar2_UtillajeClick(QObject*)
{
    Importar(QStringLiteral("¿Desea importar datos del Maestro de Utillajes?"),
             QStringLiteral("INSERT INTO EQUIPO (CodigoEquipo, Descripcion)  SELECT Codigo, Descripcion FROM UTILLAJE "
                            "WHERE Codigo NOT IN (SELECT CodigoEquipo FROM EQUIPO)"));
}

// ------------------------------------------------------------ lookups

bool TfCALIEQUI::BuscarDatosEquipo(QWidget* Control)
{
    const struct {
        QWidget* Control;
        const char* Tabla;
        const char* Campo;
    } busquedas[] = {{EditCodigoProveedor, "PROVEEDR", "CodigoProveedor"},
                     {EditCodigoGama, "GCNTROL", "CodigoGama"},
                     {EditCodigoProceso, "PROCESO", "CodigoProceso"},
                     {EditCodigoMetodoCalibracion, "METOCALI", "CodigoMetodoCalibracion"}};
    for (const auto& b : busquedas) {
        if (Control != b.Control)
            continue;
        if (!Table1->Active())
            return true;
        // The record goes into edit first, so that the chosen code is its.
        if (Table1->State() == TDataSetState::dsBrowse) {
            if (TModuloDatos::EsTablaVacia(Table1))
                return true;
            DataSource1->Edit();
            if (Table1->State() != TDataSetState::dsEdit)
                return true;
        }
        const std::optional<QStringList> elegido =
            ServiciosBusqueda().BuscarEnTabla(QLatin1String(b.Tabla), 0, QString(), QString());
        if (elegido && !elegido->isEmpty())
            Table1->FieldByName(QLatin1String(b.Campo))->SetAsString(elegido->last());
        return true;
    }
    return false;
}
