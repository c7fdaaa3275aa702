#pragma once
// "Arbol de Componentes por Explosión" (fPRODOEXP): the bill of materials
// of an article along one of its routes as an indented tree, each
// component with its quantity per unit of the article, its unit,
// description and route version, optionally each assembly's operations.
// From the tree the user copies a component, pastes it under another
// assembly (refused when it would make the structure contain itself),
// deletes it and prints the tree; a click positions the open item master
// and routings master on the node.
//
// The tree is a QTreeView over the outline the structure walk builds
// (production/ArbolComponentes): each route read once a build, a level a
// statement. Every node keeps its keys as data, so copy, paste and delete
// work on any tree, decorated or not. One build per activation: the
// window's own questions and messages do not rebuild it.
#include "common/masters/TfFormularioConsulta.h"
#include "production/ArbolComponentes.h"
#include "warehouse/TOutline.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

namespace produccion {
class TSelectorCodigo;
}

// Registers TfPRODOEXP, TfPRODOIMP and TfPRODVSUP by class.
void RegistrarArbolesYSimulacion();

class TfPRODOEXP : public TfFormularioConsulta {
    Q_OBJECT
public:
    explicit TfPRODOEXP(QWidget* Parent = nullptr);
    ~TfPRODOEXP() override;

    static QString Titulo() { return QStringLiteral("Arbol de Componentes por Explosión"); }
    // Trees up to this many nodes show quantities and texts.
    static constexpr int kNodosDecorados = 1000;
    // The node's data roles: its key text, article and route.
    static constexpr int kRolClave = Qt::UserRole + 1;
    static constexpr int kRolArticulo = Qt::UserRole + 2;
    static constexpr int kRolRuta = Qt::UserRole + 3;
    static constexpr int kRolOperacion = Qt::UserRole + 4;

    // ---- Components ----
    produccion::TSelectorCodigo* EditCodigoArticulo = nullptr;
    QLineEdit* EditDescripcion = nullptr;
    produccion::TSelectorCodigo* EditCodigoRuta = nullptr;
    QWidget* PanelOpciones = nullptr;
    QRadioButton* ExplosionTodaEstructura = nullptr;
    QRadioButton* PiezaConjunto = nullptr;
    QCheckBox* VerCantidad = nullptr;
    QCheckBox* VerDescripcion = nullptr;
    QCheckBox* VerOperaciones = nullptr;
    QCheckBox* VerVersionDeRuta = nullptr;
    QTreeView* Outline1 = nullptr;
    QStandardItemModel* ModeloArbol = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* MostrarPanelOpciones = nullptr;
    QAction* LetraPequena = nullptr;
    QAction* Imprimir1 = nullptr;
    QAction* Copiar = nullptr;
    QAction* Pegar = nullptr;
    QAction* Eliminar = nullptr;
    QPushButton* pbSalir = nullptr;

    // ---- State ----
    bool HaHechoClic = false;
    // The tree as the outline holds it.
    const TOutline& Outline() const { return fOutline; }
    // Builds made since the window was created.
    int Construcciones() const { return fConstrucciones; }
    // The outline line of the selected node (0 when none).
    int NodoSeleccionado() const;
    void SeleccionarNodo(int Linea);
    // The display line of the first node of the article and route; 0 when
    // none.
    int LocalizarNodo(const QString& Articulo, const QString& Ruta) const;

    void ConstruirArbol();
    void AsignarRutaPorDefecto();
    void SincronizarFormularios();

    // ---- Published handlers ----
    Q_INVOKABLE void pbAplicarClick(QObject* Sender = nullptr) override;
    Q_INVOKABLE void EditCodigoArticuloClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoArticuloCloseUp(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoRutaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void ExplosionTodaEstructuraClick(QObject* Sender = nullptr);
    Q_INVOKABLE void VerCantidadClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Outline1MouseUp(QObject* Sender = nullptr);
    Q_INVOKABLE void MostrarPanelOpcionesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void LetraPequenaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Imprimir1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void PopupMenu1Popup(QObject* Sender = nullptr);
    Q_INVOKABLE void CopiarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void PegarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EliminarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    // F2 or a double click on the article field: the article search, then
    // the article's default route and the tree. From any other control,
    // nothing.
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender);
    // Enter moves to the next control, except in the tree.
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QChar& Key) override;
    // The window was left for another one: the next activation rebuilds.
    void VentanaDejada();
    // Activation: builds once, after the events of the moment, unless the
    // tree is current by then.
    void Activada();

protected:
    void IniciarSeleccion() override;
    void changeEvent(QEvent* Evento) override;
    void showEvent(QShowEvent* Evento) override;

private:
    void CrearComponentes();
    void MostrarArbol(const produccion::TExplosionEstructura& Arbol);
    // Runs a handler of the window: what it shows does not count as
    // leaving the window.
    void Manejador(const std::function<void()>& Accion);
    void ProgramarConstruccion();
    QString Articulo(int Linea) const;
    QString Ruta(int Linea) const;
    bool EsOperacion(int Linea) const;
    void Reconstruir(const QString& Articulo, const QString& Ruta);

    TOutline fOutline;
    QList<QStandardItem*> fElementos; // the node of each outline line
    int fConstrucciones = 0;
    int fEnManejador = 0;
    bool fVigente = false;
    bool fVentanaMdiVigilada = false;
};
