// The calibration-methods master (table METOCALI) in the record variant.
#include "maintenance/TfCALIMECA.h"

#include "common/services/TfGENEINIC.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"

#include <QGridLayout>

using fw::dataset::TDataSetState;

TfCALIMECA::TfCALIMECA(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Ficha, QStringLiteral("fCALIMECA"), Titulo(), QStringLiteral("METOCALI"),
                        Parent)
{
    // Re-reading the tables is left to the user even while a method is
    // being typed.
    RefrescarDisponibleEnEdicion = true;

    QGridLayout* rejilla = CrearRejillaFicha();
    EditCodigo = EnlazarControlFicha(new fw::ui::TDBEdit(AreaCliente()), "EditCodigo", "Codigo");
    EditCodigo->setMaximumWidth(320);
    EditDescripcion = EnlazarControlFicha(new fw::ui::TDBEdit(AreaCliente()), "EditDescripcion", "Descripcion");
    MemoProcedimiento = EnlazarControlFicha(new fw::ui::TDBMemo(AreaCliente()), "MemoProcedimiento", "Procedimiento");
    LabelCodigo = AgregarEtiquetaFicha(rejilla, "LabelCodigo", QStringLiteral("Código"), EditCodigo, 0);
    LabelDescripcion =
        AgregarEtiquetaFicha(rejilla, "LabelDescripcion", QStringLiteral("Descripción"), EditDescripcion, 1);
    LabelProcedimiento =
        AgregarEtiquetaFicha(rejilla, "LabelProcedimiento", QStringLiteral("Procedimiento"), MemoProcedimiento, 2);
    rejilla->setRowStretch(2, 1);
    rejilla->setColumnStretch(1, 1);
    setTabOrder(EditCodigo, EditDescripcion);
    setTabOrder(EditDescripcion, MemoProcedimiento);

    Table1->AfterScroll = [this](fw::dataset::TDataSet&) { Table1AfterScroll(Table1); };
    // The key map is told the row that add with duplication copies.
    OnKeyDown = [this](fw::ui::TForm& Form, int& Key, Qt::KeyboardModifiers Shift) {
        if (TfGENEINIC* servicios = Servicios())
            servicios->FormKeyDownStandard(
                &Form, Key, Shift, QStringLiteral("PosicionRegistroDuplicacion=") + PosicionRegistroDuplicacion);
    };

    SetCampoClave(EditCodigo);
    resize(680, 460);
    FormCreate();
}

void TfCALIMECA::Table1AfterScroll(QObject*)
{
    Proteger([this] {
        if (TfGENEINIC* servicios = Servicios())
            servicios->TablaAfterScroll(*Table1);
    });
}

void TfCALIMECA::FormCloseQuery(bool& CanClose)
{
    bool pendiente = false;
    Proteger([&] {
        // The text still in a control belongs to the method.
        Table1->UpdateRecord();
        // The fresh method left ready after a save holds nothing yet.
        if (Table1->State() == TDataSetState::dsInsert && !Table1->Modified())
            Table1->Cancel();
        pendiente = EstadoEdicion(Table1->State());
    });
    if (pendiente) {
        MensajeAviso(textosFicha::kGrabarOCancelar);
        CanClose = false;
        return;
    }
    TfMaestroEstandar::FormCloseQuery(CanClose);
}
