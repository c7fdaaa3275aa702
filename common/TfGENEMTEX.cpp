// The texts master (table TEXTO): code, type, description and the text.
#include "common/TfGENEMTEX.h"

#include "data/TZRBDataSource.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"

#include <QGridLayout>
#include <QLabel>

// The base constructor has already made Table1, DataSource1, the navigator and the menu when this
// body runs. What follows adds the card's own controls, names the key control, and only then calls
// FormCreate, which opens the table and reads the flags set here; a flag or a key control set
// after FormCreate would come too late.
TfGENEMTEX::TfGENEMTEX(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Ficha, QStringLiteral("fGENEMTEX"), QStringLiteral("Maestro de Textos"),
                        QStringLiteral("TEXTO"), Parent)
{
    RepintarAlActivar = true;
    // Re-reading the tables is offered even while a text is being written.
    RefrescarDisponibleEnEdicion = true;

    auto* rejilla = new QGridLayout();
    rejilla->setHorizontalSpacing(8);
    rejilla->setVerticalSpacing(6);
    DisposicionCliente()->addLayout(rejilla, 1);
    // The control must exist before its label is made, since the label takes it as buddy, so all
    // four labels come after the four bound controls. Fila is the grid row that both share.
    auto etiqueta = [&](const char* Nombre, const QString& Texto, QWidget* Control, int Fila) {
        auto* l = new QLabel(Texto, AreaCliente());
        l->setObjectName(QLatin1String(Nombre));
        l->setBuddy(Control);
        rejilla->addWidget(l, Fila, 0, Qt::AlignLeft | Qt::AlignTop);
        rejilla->addWidget(Control, Fila, 1);
        return l;
    };
    // Returns the control with its own class, so one expression can create it, bind it and keep
    // the pointer.
    auto enlazar = [&](auto* Control, const char* Nombre, const char* Campo) {
        Control->setObjectName(QLatin1String(Nombre));
        Control->SetDataSource(DataSource1);
        Control->SetDataField(QLatin1String(Campo));
        return Control;
    };

    EditCodigo = enlazar(new fw::ui::TDBEdit(AreaCliente()), "EditCodigo", "Codigo");
    EditCodigo->setMaximumWidth(320);
    EditTipo = enlazar(new fw::ui::TDBComboBox(AreaCliente()), "EditTipo", "Tipo");
    // The item list only suggests: in an editable combo a type other than "Plantilla" can be
    // typed.
    EditTipo->setEditable(true);
    EditTipo->SetItems({QStringLiteral("Plantilla")});
    EditTipo->setMaximumWidth(200);
    EditDescripcion = enlazar(new fw::ui::TDBEdit(AreaCliente()), "EditDescripcion", "Descripcion");
    MemoTexto = enlazar(new fw::ui::TDBMemo(AreaCliente()), "MemoTexto", "Texto");
    LabelCodigo = etiqueta("LabelCodigo", QStringLiteral("Código"), EditCodigo, 0);
    LabelTipo = etiqueta("LabelTipo", QStringLiteral("Tipo"), EditTipo, 1);
    LabelDescripcion = etiqueta("LabelDescripcion", QStringLiteral("Descripción"), EditDescripcion, 2);
    LabelTexto = etiqueta("LabelTexto", QStringLiteral("Texto"), MemoTexto, 3);
    // Row 3 holds the memo and takes the spare height; column 1 takes the spare width.
    rejilla->setRowStretch(3, 1);
    rejilla->setColumnStretch(1, 1);
    setTabOrder(EditCodigo, EditTipo);
    setTabOrder(EditTipo, EditDescripcion);
    setTabOrder(EditDescripcion, MemoTexto);

    // Makes EditCodigo the control whose leaving is checked and which is writable only in a new
    // row.
    SetCampoClave(EditCodigo);
    resize(640, 440);
    FormCreate();
}
