// The equipment master: what follows the equipment on screen, the usage
// summary, the calibration history, the analysis groups and the
// photograph.
#include "maintenance/TfCALIEQUI.h"

#include "common/masters/PaginasFicha.h"
#include "common/services/TfGENEINIC.h"
#include "data/FalloSentencia.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "maintenance/CalculoMantenimiento.h"
#include "maintenance/MaestrosMantenimiento.h"
#include "maintenance/TMDMantenimiento.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/format/Regional.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TCursorEspera.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTabWidget>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfCaliEquiDatos {

// The instances of the usage table in use: each open master has its own
// temporary table, whatever name the launcher gives the form later.
QSet<int>& InstanciasUsoEquipo()
{
    // The set is built on the first call and then lives as long as the process, so forms open at
    // the same time see each other's numbers.
    static QSet<int> instancias;
    return instancias;
}

int ReservarInstanciaUsoEquipo()
{
    // Takes the lowest free number from 1 up: with 1 and 3 in use it gives 2. Zero is never handed
    // out, so fInstanciaUso can use it for "nothing reserved".
    int n = 1;
    while (InstanciasUsoEquipo().contains(n))
        ++n;
    InstanciasUsoEquipo().insert(n);
    return n;
}

QString DefinicionTablaUso(int Instancia)
{
    // Instance 2 opens the text with "Tabla Temporal 2". Only UnidadMedida is stored, and it is
    // the primary key; the totals are calculated fields made in CrearTablaUso.
    return QStringLiteral("Tabla Temporal ") + QString::number(Instancia)
           + QStringLiteral("\r\n/C/1/UnidadMedida/ftString/30/*/\r\n/I/1/<Primary>/UnidadMedida\r\n");
}

const QString kIdFoto = QStringLiteral("Foto");

bool EditandoTablaEquipo(const TDataSet* Tabla)
{
    // A new row counts as well as a changed one: both hold typing that is not posted yet.
    return Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert;
}

} // namespace tfCaliEquiDatos

// One for all instances of the form. When set, Examinar1Click calls it in place of Qt's file
// dialog.
TfCALIEQUI::TDialogoImagen TfCALIEQUI::DialogoAbrirImagen;

// ------------------------------------------------------------ the record on screen

void TfCALIEQUI::TrasCambioRegistro()
{
    // With the equipment table closed there is no code to follow, so the details stay as they
    // were.
    if (!Table1->Active())
        return;
    const QString codigo = CodigoEquipoActual();
    // The calibration history and the analysis groups of this equipment.
    if (Calibracion->Active())
        Calibracion->SetRange({codigo}, {codigo});
    // A group row still being typed is left alone: a new range would move the table away from
    // under it.
    if (GATablas->Active() && !tfCaliEquiDatos::EditandoTablaEquipo(GATablas)) {
        // The range needs the table name as well as the code, both ends equal: {EQUIPO, E01} to
        // {EQUIPO, E01} leaves only the groups of equipment E01.
        const QString tabla =
            ModuloDatos ? ModuloDatos->NombreTablaOriginal(Table1->TableName()) : QStringLiteral("EQUIPO");
        GATablas->SetRange({tabla, codigo}, {tabla, codigo});
    }
    CargarFoto();
    RefrescarDatosUso();
}

// ------------------------------------------------------------ usage summary

void TfCALIEQUI::CrearTablaUsoTemporal()
{
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    if (!servicios || !ModuloDatos)
        return;
    // The number is reserved before the definition is built from it, and FormDestroy gives it
    // back. The flag is up during the creation so that a RefrescarDatosUso set off meanwhile
    // returns at once.
    fInstanciaUso = tfCaliEquiDatos::ReservarInstanciaUsoEquipo();
    fCreandoUso = true;
    Proteger([&] { servicios->CreacionTablaOK(TemporalUso, tfCaliEquiDatos::DefinicionTablaUso(fInstanciaUso)); });
    fCreandoUso = false;
}

void TfCALIEQUI::RefrescarDatosUso()
{
    // Nothing is worked out while the page is hidden: it keeps its old contents until a call finds
    // it in front.
    if (fCreandoUso || PageControl1->currentWidget() != TabDatosUso || !Table1->Active())
        return;
    const QString codigo = CodigoEquipoActual();
    const auto fecha = [](const QDateTime& F) { return fw::EsFechaVacia(F) ? QString() : fw::FechaRegional(F.date()); };
    EditPrimerUso->setText(MDMantenimiento && !codigo.isEmpty() ? fecha(MDMantenimiento->PrimeraFechaUso(codigo))
                                                                : QString());
    EditUltimoUso->setText(MDMantenimiento && !codigo.isEmpty() ? fecha(MDMantenimiento->UltimaFechaUso(codigo))
                                                                : QString());
    // Without a name the temporary table was never made; the two dates above are filled all the
    // same.
    if (TemporalUso->TableName().isEmpty() || !ModuloDatos)
        return;
    const fw::ui::TCursorEspera cursor;
    const QString tabla = ModuloDatos->NombreTablaReal(TemporalUso->TableName());
    // The statements change the rows behind the dataset's back, so it is closed first and opened
    // again afterwards to read them.
    TemporalUso->DisableControls();
    TemporalUso->Close();
    // The units the equipment's usage reports use (the code bound, never
    // pasted into the statement); a failure leaves the two fixed rows.
    ModuloDatos->EjecutarSentenciaSQLParametros(QStringLiteral("DELETE FROM ") + tabla,
                                                QStringLiteral("DatabaseGeneral"), QStringLiteral("Silenciosa"), {});
    if (!codigo.isEmpty())
        ModuloDatos->EjecutarSentenciaSQLParametros(
            QStringLiteral("INSERT INTO ") + tabla
                + QStringLiteral(" (UnidadMedida) SELECT DISTINCT UnidadMedida FROM PMUSOEQ WHERE CodigoEquipo = ? "
                                 "AND UnidadMedida IS NOT NULL AND UnidadMedida <> ''"),
            QStringLiteral("Database"), QStringLiteral("Silenciosa"), {codigo});
    try {
        TemporalUso->Open();
        // Hours and pieces are always shown.
        for (const QString& unidad : {mantenimiento::kHoras, mantenimiento::kPiezas})
            if (!TemporalUso->FindKey({unidad})) {
                // Only a missing unit is added, as a second row with the same unit would break the
                // primary key. An equipment without reports ends up with just these two rows.
                TemporalUso->Append();
                TemporalUso->FieldByName(QStringLiteral("UnidadMedida"))->SetAsString(unidad);
                TemporalUso->Post();
            }
        TemporalUso->Refresh();
        TemporalUso->First();
    } catch (const std::exception&) {
        // The controls come back before the error goes on to the caller, or the grid would stay
        // frozen.
        TemporalUso->EnableControls();
        throw;
    }
    TemporalUso->EnableControls();
}

void TfCALIEQUI::TemporalUsoCalcFields(QObject*)
{
    // Runs for a row of the usage table: the unit comes from the row, the code from the equipment
    // on screen. Uses of 120, 30 and 10 give a total of 160; without a code or the maintenance
    // module all four are 0.
    const QString unidad = TemporalUso->FieldByName(QStringLiteral("UnidadMedida"))->AsString();
    const QString codigo = CodigoEquipoActual();
    double mantenimiento = 0, produccion = 0, fabricacion = 0;
    if (MDMantenimiento && !codigo.isEmpty()) {
        const QDateTime hoy = TMDMantenimiento::Hoy();
        // Every report of today counts.
        mantenimiento = MDMantenimiento->AcumuladoUsoEquipoMantenimiento(codigo, unidad, hoy, 999999999);
        produccion = MDMantenimiento->AcumuladoUsoEquipoProduccion(codigo, unidad, hoy);
        fabricacion = MDMantenimiento->AcumuladoUsoEquipoFabricacion(codigo, unidad, hoy);
    }
    TemporalUso->FieldByName(QStringLiteral("UsoMantenimiento"))->SetValue(mantenimiento);
    TemporalUso->FieldByName(QStringLiteral("UsoProduccion"))->SetValue(produccion);
    TemporalUso->FieldByName(QStringLiteral("UsoFabricacion"))->SetValue(fabricacion);
    TemporalUso->FieldByName(QStringLiteral("UsoTotal"))->SetValue(mantenimiento + produccion + fabricacion);
}

void TfCALIEQUI::FormDestroy(QObject*)
{
    // The usage table goes with the form; a failure to drop it is of no
    // concern to the user (the start-up cleans what runs left behind).
    try {
        if (TemporalUso) {
            // Closed before it is dropped, since an open table still holds on to what DeleteTable
            // removes.
            TemporalUso->Close();
            if (!TemporalUso->TableName().isEmpty())
                TemporalUso->DeleteTable();
        }
    } catch (...) {
        fw::dataset::FalloTolerado("dropping the form's work table");
    }
    // Given back only after the drop, so that another form cannot take the number while the table
    // may still exist. The zero below keeps a second call from releasing a number that has since
    // gone to someone else.
    if (fInstanciaUso > 0)
        tfCaliEquiDatos::InstanciasUsoEquipo().remove(fInstanciaUso);
    fInstanciaUso = 0;
}

// ------------------------------------------------------------ analysis groups

void TfCALIEQUI::GATablasCalcFields(QObject*)
{
    // This and the next five handlers only pass the event to fGruposAnalisis, so
    // CrearPaginaGeneral must have made it before any of them can run.
    fGruposAnalisis->CalcularCampos();
}

void TfCALIEQUI::GATablasNewRecord(QObject*)
{
    fGruposAnalisis->NuevoRegistro();
}

void TfCALIEQUI::DBGridGADblClick(QObject*)
{
    fGruposAnalisis->DobleClic();
}

void TfCALIEQUI::SeleccionMultipleDeGAClick(QObject*)
{
    fGruposAnalisis->AlternarSeleccionMultiple();
}

void TfCALIEQUI::CopiarGAsAOtrosRegistrosClick(QObject*)
{
    fGruposAnalisis->CopiarEnRegistros();
}

void TfCALIEQUI::EliminarGAsEnRegistrosClick(QObject*)
{
    fGruposAnalisis->EliminarEnRegistros();
}

// ------------------------------------------------------------ photograph

QString TfCALIEQUI::ClaveFoto() const
{
    // An empty key means there is no record to hang a photo on, and the callers test for it.
    if (!ModuloDatos || !Table1->Active() || TModuloDatos::EsTablaVacia(Table1))
        return QString();
    // The photo hangs on the record as its documents do: the key values
    // joined by "|", a one-field key its text alone.
    return ModuloDatos->ObjetosAlmacenados().ClaveDocumentos(Table1);
}

void TfCALIEQUI::CargarFoto()
{
    const QString clave = ClaveFoto();
    QImage imagen;
    if (!clave.isEmpty() && ModuloDatos)
        ModuloDatos->GetFotoEnBLOBTAB(Table1->TableName(), clave, tfCaliEquiDatos::kIdFoto, imagen);
    // The picture keeps its proportions inside the panel less 6 pixels each way: a 400x200 photo
    // in a 206x156 panel is shown at 200x100.
    if (imagen.isNull())
        ImagenFoto->clear();
    else
        ImagenFoto->setPixmap(QPixmap::fromImage(imagen).scaled(PanelFoto->size() - QSize(6, 6), Qt::KeepAspectRatio,
                                                                 Qt::SmoothTransformation));
    ImagenFoto->setProperty("TieneFoto", !imagen.isNull());
}

bool TfCALIEQUI::GuardarFoto(const QString& Archivo)
{
    const QString clave = ClaveFoto();
    if (clave.isEmpty() || !ModuloDatos)
        return false;
    // The stored picture is replaced in one step; an empty name removes it.
    QImage imagen;
    ModuloDatos->SetFotoEnBLOBTAB(Table1->TableName(), clave, &imagen, Archivo);
    CargarFoto();
    // The photo is read back to judge the result: a save succeeds only if a picture can be shown,
    // a removal always does.
    return Archivo.isEmpty() || !ImagenFoto->pixmap().isNull();
}

void TfCALIEQUI::SoltarArchivos(const QStringList& Archivos)
{
    // A record has one photo, so only the first dropped file is used.
    if (!Archivos.isEmpty())
        Proteger([&] { GuardarFoto(Archivos.first()); });
}

void TfCALIEQUI::Examinar1Click(QObject*)
{
    Proteger([this] {
        if (ClaveFoto().isEmpty())
            return;
        QString archivo;
        if (DialogoAbrirImagen) {
            archivo = DialogoAbrirImagen(this, FiltroImagenes());
        } else if (!fw::ui::TMessageService::SinUsuario()) {
            archivo = QFileDialog::getOpenFileName(
                this, QString(), QString(),
                QStringLiteral("Archivos de Imagen (*.BMP *.JPG *.JPEG *.PNG *.bmp *.jpg *.jpeg *.png)"));
        }
        // A cancelled dialog leaves the name empty, and it must stop here: GuardarFoto would take
        // it as an order to remove the photo.
        if (!archivo.isEmpty())
            GuardarFoto(archivo);
    });
}

void TfCALIEQUI::BorrarlaImgen1Click(QObject*)
{
    Proteger([this] { GuardarFoto(QString()); });
}
