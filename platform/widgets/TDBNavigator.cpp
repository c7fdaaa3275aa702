/*
 * Builds a row of buttons that move through and edit the dataset of a data source. A press goes to
 * BtnClick, which calls OnClick and then the dataset's own method; the data source's signals come
 * back to ActualizarBotones, which enables the buttons that make sense in the present state. Both
 * take the dataset from the data source at each call, so no copy of its state is kept here.
 */
#include "platform/widgets/TDBNavigator.h"

#include "platform/dataset/DataSet.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/MessageService.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace fw::ui {

using fw::dataset::TDataSetState;

namespace {

struct TBotonNavegador {
    TNavigateBtn Cual;
    const char* Texto;
    const char* Ayuda;
};

// The order matters: Boton uses the value of a TNavigateBtn as an index into the buttons created
// from this table, so each entry must stand at the place its enum value gives.
const TBotonNavegador kBotonesNavegador[] = {
    {TNavigateBtn::nbFirst, "|<", "Primero"},  {TNavigateBtn::nbPrior, "<", "Anterior"},
    {TNavigateBtn::nbNext, ">", "Siguiente"},  {TNavigateBtn::nbLast, ">|", "Último"},
    {TNavigateBtn::nbInsert, "+", "Insertar"}, {TNavigateBtn::nbDelete, "-", "Borrar"},
    {TNavigateBtn::nbEdit, "^", "Modificar"},  {TNavigateBtn::nbPost, "✓", "Grabar"},
    {TNavigateBtn::nbCancel, "X", "Cancelar"}, {TNavigateBtn::nbRefresh, "↻", "Refrescar"},
};

} // namespace

TDBNavigator::TDBNavigator(QWidget* Parent) : QWidget(Parent)
{
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    for (const TBotonNavegador& b : kBotonesNavegador) {
        auto* boton = new QToolButton(this);
        // The table holds UTF-8 texts, some outside ASCII such as "✓" and "Último".
        boton->setText(QString::fromUtf8(b.Texto));
        boton->setToolTip(QString::fromUtf8(b.Ayuda));
        const TNavigateBtn cual = b.Cual;
        connect(boton, &QToolButton::clicked, this, [this, cual] { BtnClick(cual); });
        fila->addWidget(boton);
        botones_ << boton;
    }
    ActualizarBotones();
}

QToolButton* TDBNavigator::Boton(TNavigateBtn Cual) const
{
    // value() gives nullptr for an index out of range. ActualizarBotones uses the result
    // unchecked, so every button it sets must have its entry in the table.
    return botones_.value(static_cast<int>(Cual));
}

void TDBNavigator::SetDataSource(fw::dataset::TDataSource* Valor)
{
    // Without this the former data source would go on refreshing the buttons.
    for (const auto& c : conexiones_)
        disconnect(c);
    conexiones_.clear();
    dataSource_ = Valor;
    if (Valor) {
        conexiones_ << connect(Valor, &fw::dataset::TDataSource::StateChange, this, &TDBNavigator::ActualizarBotones);
        conexiones_ << connect(Valor, &fw::dataset::TDataSource::DataChange, this, &TDBNavigator::ActualizarBotones);
        conexiones_ << connect(Valor, &fw::dataset::TDataSource::DataSetChanged, this,
                               &TDBNavigator::ActualizarBotones);
    }
    ActualizarBotones();
}

void TDBNavigator::ActualizarBotones()
{
    const TDataSetState estado = dataSource_ ? dataSource_->State() : TDataSetState::dsInactive;
    const fw::dataset::TDataSet* ds = dataSource_ ? dataSource_->DataSet() : nullptr;
    // The flags below test activo before they touch ds, which may be null. With no open dataset
    // vacio is true and the others false, so every button ends disabled. In the middle of a
    // modifiable dataset with a row in edit, only Edit is disabled.
    const bool activo = estado != TDataSetState::dsInactive && ds;
    const bool editando = estado == TDataSetState::dsEdit || estado == TDataSetState::dsInsert;
    const bool modificable = activo && ds->CanModify();
    const bool bof = activo && ds->Bof();
    const bool eof = activo && ds->Eof();
    const bool vacio = !activo || ds->IsEmpty();
    auto poner = [this](TNavigateBtn b, bool v) { Boton(b)->setEnabled(v); };
    poner(TNavigateBtn::nbFirst, activo && !bof);
    poner(TNavigateBtn::nbPrior, activo && !bof);
    poner(TNavigateBtn::nbNext, activo && !eof);
    poner(TNavigateBtn::nbLast, activo && !eof);
    poner(TNavigateBtn::nbInsert, modificable);
    poner(TNavigateBtn::nbDelete, modificable && !vacio);
    poner(TNavigateBtn::nbEdit, modificable && !editando);
    poner(TNavigateBtn::nbPost, modificable && editando);
    poner(TNavigateBtn::nbCancel, modificable && editando);
    poner(TNavigateBtn::nbRefresh, activo);
}

void TDBNavigator::BtnClick(TNavigateBtn Cual)
{
    fw::dataset::TDataSet* ds = dataSource_ ? dataSource_->DataSet() : nullptr;
    // Without an open dataset the press does nothing, and OnClick is not called either.
    if (!ds || dataSource_->State() == TDataSetState::dsInactive)
        return;
    EjecutarProtegido([&] {
        // OnClick runs before the action and inside the same protected call, so an exception
        // thrown from it skips the action.
        if (OnClick)
            OnClick(Cual);
        switch (Cual) {
        case TNavigateBtn::nbFirst:
            ds->First();
            break;
        case TNavigateBtn::nbPrior:
            ds->Prior();
            break;
        case TNavigateBtn::nbNext:
            ds->Next();
            break;
        case TNavigateBtn::nbLast:
            ds->Last();
            break;
        case TNavigateBtn::nbInsert:
            ds->Insert();
            break;
        case TNavigateBtn::nbEdit:
            ds->Edit();
            break;
        case TNavigateBtn::nbPost:
            ds->Post();
            break;
        case TNavigateBtn::nbCancel:
            ds->Cancel();
            break;
        case TNavigateBtn::nbRefresh:
            ds->Refresh();
            break;
        case TNavigateBtn::nbDelete: {
            if (ConfirmDelete) {
                QString respuesta;
                TMessageService::Instance().Mensaje(QStringLiteral("C"), QStringLiteral("¿Borrar registro?"), respuesta,
                                                    QStringLiteral("NO"));
                // Only the exact answer "SI" deletes; any other, an empty one included, leaves the
                // switch with the row untouched.
                if (respuesta != QLatin1String("SI"))
                    break;
            }
            ds->Delete();
            break;
        }
        }
    });
    // Done here too, besides on the signals, so that the buttons match the dataset even after an
    // action that failed.
    ActualizarBotones();
}

} // namespace fw::ui
