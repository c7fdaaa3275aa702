// The texts master (table TEXTO): code, type, description and the text.
#include "common/masters/TfGENEMTEX.h"

#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"

#include <QGridLayout>

// Builds the record form of the TEXTO table: each editor is created already linked to its field,
// then given a label on its own grid row, and FormCreate runs once everything is in place.
TfGENEMTEX::TfGENEMTEX(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Ficha, QStringLiteral("fGENEMTEX"), QStringLiteral("Maestro de Textos"),
                        QStringLiteral("TEXTO"), Parent)
{
    RepintarAlActivar = true;
    // Re-reading the tables is offered even while a text is being written.
    RefrescarDisponibleEnEdicion = true;

    QGridLayout* rejilla = CrearRejillaFicha();

    EditCodigo = EnlazarControlFicha(new fw::ui::TDBEdit(AreaCliente()), "EditCodigo", "Codigo");
    EditCodigo->setMaximumWidth(320);
    EditTipo = EnlazarControlFicha(new fw::ui::TDBComboBox(AreaCliente()), "EditTipo", "Tipo");
    // "Plantilla" is just the one suggestion; being editable, the box takes any other type as
    // well.
    EditTipo->setEditable(true);
    EditTipo->SetItems({QStringLiteral("Plantilla")});
    EditTipo->setMaximumWidth(200);
    EditDescripcion = EnlazarControlFicha(new fw::ui::TDBEdit(AreaCliente()), "EditDescripcion", "Descripcion");
    MemoTexto = EnlazarControlFicha(new fw::ui::TDBMemo(AreaCliente()), "MemoTexto", "Texto");
    LabelCodigo = AgregarEtiquetaFicha(rejilla, "LabelCodigo", QStringLiteral("Código"), EditCodigo, 0);
    LabelTipo = AgregarEtiquetaFicha(rejilla, "LabelTipo", QStringLiteral("Tipo"), EditTipo, 1);
    LabelDescripcion =
        AgregarEtiquetaFicha(rejilla, "LabelDescripcion", QStringLiteral("Descripción"), EditDescripcion, 2);
    LabelTexto = AgregarEtiquetaFicha(rejilla, "LabelTexto", QStringLiteral("Texto"), MemoTexto, 3);
    // Row 3 holds the memo and takes the spare height, so the one-line fields above keep their
    // size when the form grows.
    rejilla->setRowStretch(3, 1);
    rejilla->setColumnStretch(1, 1);
    setTabOrder(EditCodigo, EditTipo);
    setTabOrder(EditTipo, EditDescripcion);
    setTabOrder(EditDescripcion, MemoTexto);

    // The key is given as the control, not as a field name, so EditCodigo must exist by now.
    SetCampoClave(EditCodigo);
    resize(640, 440);
    FormCreate();
}
