#pragma once
// What the document-entry windows (a header over its lines typed in a grid:
// offers to customers, supplier receipts…) share beyond the record form:
// their tool-bar buttons, and the check of the line column the user leaves.
#include <QAbstractItemView>
#include <QBoxLayout>
#include <QMetaObject>
#include <QModelIndex>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

#include <functional>

namespace fw::entrada {

// A tool-bar button: named, with its hint and the style's icon, flat, added
// to Barra. Its click is connected by the window (ConectarBoton).
inline QToolButton* BotonBarra(QWidget* Padre, QBoxLayout* Barra, const char* Nombre, const QString& Pista,
                               QStyle::StandardPixmap Icono)
{
    auto* boton = new QToolButton(Padre);
    boton->setObjectName(QLatin1String(Nombre));
    boton->setToolTip(Pista);
    boton->setIcon(Padre->style()->standardIcon(Icono));
    boton->setAutoRaise(true);
    Barra->addWidget(boton);
    return boton;
}

// The check of a line column left: a move of the user along the current row
// of a line being edited checks the column left, and a refusal takes the
// user back to it once the grid has finished moving. A column the window
// chooses itself (Elegir) is no leaving and checks nothing.
class TSalidaColumna {
public:
    // Elegir chooses a column of the grid from code (the window's
    // SeleccionarColumna); EligiendoVentana tells that the window is
    // choosing one by its own means meanwhile.
    TSalidaColumna(QObject* Ventana, std::function<void(int Columna)> Elegir, std::function<bool()> EligiendoVentana)
        : ventana_(Ventana), elegir_(std::move(Elegir)), eligiendoVentana_(std::move(EligiendoVentana))
    { }

    // The grid's current cell moved from Anterior to Actual; Validar(column)
    // checks the column left (its place in the grid) and says whether the
    // line may go on.
    void CeldaCambiada(const QModelIndex& Actual, const QModelIndex& Anterior, bool EditandoLinea,
                       const std::function<bool(int Columna)>& Validar)
    {
        if (eligiendo_ || validando_ || (eligiendoVentana_ && eligiendoVentana_()) || !Actual.isValid()
            || !Anterior.isValid() || Actual.column() == Anterior.column() || Actual.row() != Anterior.row()
            || !EditandoLinea)
            return;
        validando_ = true;
        const bool permitido = Validar(Anterior.column());
        validando_ = false;
        if (!permitido)
            ElegirDespues(Anterior.column());
    }

    // Chooses Columna once the grid has finished moving, when Condicion
    // (if any) still holds then.
    void ElegirDespues(int Columna, std::function<bool()> Condicion = {})
    {
        QPointer<QObject> ventana(ventana_);
        QMetaObject::invokeMethod(
            ventana_,
            [this, ventana, Columna, Condicion] {
                if (!ventana || (Condicion && !Condicion()))
                    return;
                eligiendo_ = true;
                elegir_(Columna);
                eligiendo_ = false;
            },
            Qt::QueuedConnection);
    }

private:
    QObject* ventana_;
    std::function<void(int)> elegir_;
    std::function<bool()> eligiendoVentana_;
    bool validando_ = false;
    bool eligiendo_ = false;
};

} // namespace fw::entrada
