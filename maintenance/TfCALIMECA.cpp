// The calibration-methods master (table METOCALI) in the record variant.
#include "maintenance/TfCALIMECA.h"

#include "common/TfGENEINIC.h"
#include "common/helpers/Mensajes.h"
#include "data/ServiciosComunes.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"

#include <QGridLayout>
#include <QLabel>

using fw::dataset::TDataSetState;

namespace tfCALIMECA {

TfGENEINIC* ServiciosMetodos()
{
    return dynamic_cast<TfGENEINIC*>(ServiciosComunes());
}

bool EditandoMetodo(TDataSetState Estado)
{
    return Estado == TDataSetState::dsEdit || Estado == TDataSetState::dsInsert;
}

} // namespace tfCALIMECA

TfCALIMECA::TfCALIMECA(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Ficha, QStringLiteral("fCALIMECA"), Titulo(), QStringLiteral("METOCALI"),
                        Parent)
{
    // Re-reading the tables is left to the user even while a method is
    // being typed.
    RefrescarDisponibleEnEdicion = true;

    auto* rejilla = new QGridLayout();
    rejilla->setHorizontalSpacing(8);
    rejilla->setVerticalSpacing(6);
    DisposicionCliente()->addLayout(rejilla, 1);
    auto etiqueta = [&](const char* Nombre, const QString& Texto, QWidget* Control, int Fila) {
        auto* l = new QLabel(Texto, AreaCliente());
        l->setObjectName(QLatin1String(Nombre));
        l->setBuddy(Control);
        rejilla->addWidget(l, Fila, 0, Qt::AlignLeft | Qt::AlignTop);
        rejilla->addWidget(Control, Fila, 1);
        return l;
    };
    auto enlazar = [&](auto* Control, const char* Nombre, const char* Campo) {
        Control->setObjectName(QLatin1String(Nombre));
        Control->SetDataSource(DataSource1);
        Control->SetDataField(QLatin1String(Campo));
        return Control;
    };
    EditCodigo = enlazar(new fw::ui::TDBEdit(AreaCliente()), "EditCodigo", "Codigo");
    EditCodigo->setMaximumWidth(320);
    EditDescripcion = enlazar(new fw::ui::TDBEdit(AreaCliente()), "EditDescripcion", "Descripcion");
    MemoProcedimiento = enlazar(new fw::ui::TDBMemo(AreaCliente()), "MemoProcedimiento", "Procedimiento");
    LabelCodigo = etiqueta("LabelCodigo", QStringLiteral("Código"), EditCodigo, 0);
    LabelDescripcion = etiqueta("LabelDescripcion", QStringLiteral("Descripción"), EditDescripcion, 1);
    LabelProcedimiento = etiqueta("LabelProcedimiento", QStringLiteral("Procedimiento"), MemoProcedimiento, 2);
    rejilla->setRowStretch(2, 1);
    rejilla->setColumnStretch(1, 1);
    setTabOrder(EditCodigo, EditDescripcion);
    setTabOrder(EditDescripcion, MemoProcedimiento);

    Table1->AfterScroll = [this](fw::dataset::TDataSet&) { Table1AfterScroll(Table1); };
    // The key map is told the row that add with duplication copies.
    OnKeyDown = [this](fw::ui::TForm& Form, int& Key, Qt::KeyboardModifiers Shift) {
        if (TfGENEINIC* servicios = tfCALIMECA::ServiciosMetodos())
            servicios->FormKeyDownStandard(&Form, Key, Shift,
                                           QStringLiteral("PosicionRegistroDuplicacion=")
                                               + PosicionRegistroDuplicacion);
    };

    SetCampoClave(EditCodigo);
    resize(680, 460);
    FormCreate();
}

void TfCALIMECA::Table1AfterScroll(QObject*)
{
    Proteger([this] {
        if (TfGENEINIC* servicios = tfCALIMECA::ServiciosMetodos())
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
        pendiente = tfCALIMECA::EditandoMetodo(Table1->State());
    });
    if (pendiente) {
        MensajeAviso(QStringLiteral("¡ Debe grabar o cancelar la edición antes de cerrar la ventana !"));
        CanClose = false;
        return;
    }
    TfMaestroEstandar::FormCloseQuery(CanClose);
}
