/*
 * Asks the user to tick values in a list and hands back the ticked ones. Seleccionar does the
 * whole round: it fills a temporary dialog, gets a result from the responder or from exec(), and
 * reads the ticks back only on acceptance. The responder is a single slot shared by the whole
 * program, so it stays in force until another, or an empty one, is set.
 */
#include "common/dialogs/TfSeleccionMultiple.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A static inside the function is built on first use, so a responder can be set even during the
// start-up of other static objects.
TfSeleccionMultiple::TResponder& ResponderSeleccionMultiple()
{
    static TfSeleccionMultiple::TResponder responder;
    return responder;
}

} // namespace

TfSeleccionMultiple::TfSeleccionMultiple(QWidget* parent) : QDialog(parent)
{
    ListaValores = new QListWidget(this);
    ListaValores->setObjectName(QStringLiteral("ListaValores"));
    pbAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    pbCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    pbAceptar->setDefault(true);
    connect(pbAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(pbCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a value ticks or unticks it, as a click on its box.
    connect(ListaValores, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem* item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(pbAceptar);
    botones->addWidget(pbCancelar);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(ListaValores);
    principal->addLayout(botones);
    resize(300, sizeHint().height());
}

void TfSeleccionMultiple::SetValores(const QStringList& Valores, const QStringList& Elegidos)
{
    ListaValores->clear();
    for (const QString& valor : Valores) {
        // Passing the list to the constructor appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(valor, ListaValores);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Matching is by exact text. With Valores A, B, C and Elegidos C, A, X, the items A and C
        // start ticked; X has no item, so accepting returns A, C.
        item->setCheckState(Elegidos.contains(valor) ? Qt::Checked : Qt::Unchecked);
    }
}

void TfSeleccionMultiple::SetElegido(int Indice, bool Elegido)
{
    // item() gives null for an index out of range, so such a call changes nothing.
    if (QListWidgetItem* item = ListaValores->item(Indice))
        item->setCheckState(Elegido ? Qt::Checked : Qt::Unchecked);
}

QStringList TfSeleccionMultiple::Elegidos() const
{
    QStringList elegidos;
    for (int i = 0; i < ListaValores->count(); ++i)
        if (ListaValores->item(i)->checkState() == Qt::Checked)
            elegidos.append(ListaValores->item(i)->text());
    return elegidos;
}

bool TfSeleccionMultiple::Seleccionar(const QString& Titulo, const QStringList& Valores, QStringList& Elegidos,
                                      QWidget* parent)
{
    TfSeleccionMultiple dialogo(parent);
    dialogo.setWindowTitle(Titulo);
    dialogo.SetValores(Valores, Elegidos);
    const TResponder& responder = ResponderSeleccionMultiple();
    const int resultado = responder ? responder(dialogo) : dialogo.exec();
    // Any result but Accepted leaves the caller's Elegidos as it was.
    if (resultado != QDialog::Accepted)
        return false;
    Elegidos = dialogo.Elegidos();
    return true;
}

void TfSeleccionMultiple::SetResponder(TResponder Responder)
{
    ResponderSeleccionMultiple() = std::move(Responder);
}
