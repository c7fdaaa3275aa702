#pragma once
// "Arbol del Componentes por Implosión" (fPRODOIMP): where an article is
// used. Under the article (and, when typed, one of its routes) each
// routing line that takes it as a component gives a line: the assembly,
// its route, the quantity it uses, its unit and description. The
// immediate level only; the lines come in key order and the articles'
// texts are read together, never a statement per line.
#include "common/masters/TfFormularioConsulta.h"
#include "warehouse/TOutline.h"

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QTreeView;

namespace produccion {
class TSelectorCodigo;
}

class TfPRODOIMP : public TfFormularioConsulta {
    Q_OBJECT
public:
    explicit TfPRODOIMP(QWidget* Parent = nullptr);
    ~TfPRODOIMP() override;

    static QString Titulo() { return QStringLiteral("Arbol del Componentes por Implosión"); }

    produccion::TSelectorCodigo* EditCodigoArticulo = nullptr;
    QLineEdit* EditDescripcion = nullptr;
    QLineEdit* EditCodigoRuta = nullptr;
    QTreeView* Outline1 = nullptr;
    QStandardItemModel* ModeloArbol = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* LetraPequena = nullptr;
    QAction* Imprimir1 = nullptr;
    QPushButton* pbSalir = nullptr;
    bool HaHechoClic = false;

    const TOutline& Outline() const { return fOutline; }
    void ConstruirArbol();

    Q_INVOKABLE void pbAplicarClick(QObject* Sender = nullptr) override;
    Q_INVOKABLE void EditCodigoArticuloClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoArticuloCloseUp(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoRutaExit(QObject* Sender = nullptr);
    Q_INVOKABLE void LetraPequenaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Imprimir1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    // F2 or a double click on the article field: the article search and the
    // tree. From any other control, nothing.
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender);

protected:
    void IniciarSeleccion() override;

private:
    TOutline fOutline;
    int fConstrucciones = 0;
};
