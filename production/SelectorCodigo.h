#pragma once
// A code picker of the production windows: an editable list whose entries
// ("code" or "code  description") are fetched only when the user opens it,
// and again after Invalidar, so that a window opens without reading a
// catalogue. KeyValue is the code shown (the item master fills it by that
// name); Elegido tells a code chosen from the list, as a click does.
#include <QComboBox>
#include <functional>
#include <optional>

class QTreeView;
class TOutline;

namespace produccion {

class TSelectorCodigo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString KeyValue READ KeyValue WRITE SetKeyValue)
public:
    // Each entry: the code and what is shown beside it.
    using TCargador = std::function<QList<QPair<QString, QString>>()>;
    explicit TSelectorCodigo(QWidget* Parent = nullptr);

    void SetCargador(TCargador Cargador) { fCargador = std::move(Cargador); }
    QString KeyValue() const;
    void SetKeyValue(const QString& Codigo);
    // The list is fetched again on the next opening.
    void Invalidar() { fCargada = false; }
    bool ListaCargada() const { return fCargada; }
    void showPopup() override;

signals:
    // A code chosen from the list (the user's click).
    void Elegido();
    // The list was closed without a choice.
    void Cerrado();

private:
    void Cargar();
    TCargador fCargador;
    bool fCargada = false;
    bool fEligiendo = false;
};

// The articles ("code", "description") in code order: the pickers' list.
QList<QPair<QString, QString>> ListaArticulos();
// A tree of the production windows: monospace, read-only, no heading.
void PrepararVistaArbol(QTreeView* Vista);
// The tree's letter: the standard size, or two points less.
void LetraPequenaArbol(QTreeView* Vista, bool Pequena);
// Prints the outline with its title through the program's tree listing.
void ImprimirOutline(const TOutline& Outline, const QString& Titulo);

// The article search of the windows' article field (F2 or a double click
// on it): the general search on ARTICULO; the code of the row chosen, none
// when the user closed it or the row has no code.
std::optional<QString> BuscarArticulo();
// Whether Objeto is Control or, for a picker, the line it is typed in.
bool EsControl(const QObject* Objeto, const QWidget* Control);
// A double click on Control (on its typing line, for a picker) runs Accion
// instead of selecting a word.
void AlDobleClic(QWidget* Control, std::function<void()> Accion);

} // namespace produccion
