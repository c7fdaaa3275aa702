// The lazy code picker of the production windows.
#include "production/SelectorCodigo.h"

#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/FiltroEventos.h"
#include "production/ConsultasFormularios.h"
#include "warehouse/TOutline.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QTreeView>
#include <QTreeWidget>

namespace produccion {

// Provides an editable code list that loads its entries at the first opening, together with the
// helpers the production windows share for trees, article search and events. Each entry shows code
// and description but stores the code alone as item data, which replaces the text once an entry is
// chosen. The typed text is the value, so a code can be set or read without loading the list.
TSelectorCodigo::TSelectorCodigo(QWidget* Parent) : QComboBox(Parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    // Wide enough for a whole code.
    setMinimumContentsLength(14);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int Indice) {
        if (fEligiendo)
            return;
        fEligiendo = true;
        // The entry shows the code alone once chosen.
        setEditText(itemData(Indice).toString());
        // Lowered before the signal, so a slot of Elegido that activates another entry is not
        // ignored.
        fEligiendo = false;
        emit Elegido();
    });
}

QString TSelectorCodigo::KeyValue() const
{
    return currentText().trimmed();
}

void TSelectorCodigo::SetKeyValue(const QString& Codigo)
{
    setEditText(Codigo);
}

void TSelectorCodigo::Cargar()
{
    // clear() also empties the typing line, so the text is kept here and put back at the end.
    const QString texto = currentText();
    clear();
    if (fCargador)
        for (const auto& [codigo, descripcion] : fCargador())
            addItem(descripcion.isEmpty() ? codigo : codigo + QStringLiteral("  ") + descripcion, codigo);
    // Set even when there is no loader or it returned nothing; an empty list is fetched again only
    // after Invalidar.
    fCargada = true;
    // Adding to an empty combo box selects its first entry, so the selection is removed before the
    // text returns.
    setCurrentIndex(-1);
    setEditText(texto);
}

void TSelectorCodigo::showPopup()
{
    if (!fCargada)
        Cargar();
    QComboBox::showPopup();
}

QList<QPair<QString, QString>> ListaArticulos()
{
    QList<QPair<QString, QString>> r;
    if (fw::db::TDbConnection* c = ConexionEmpresa())
        c->ReadRows(QStringLiteral("SELECT Codigo, Descripcion FROM ARTICULO ORDER BY Codigo"), {}, 2,
                    [&](const QVariant* v) {
                        r.append({v[0].toString().trimmed(), v[1].toString().trimmed()});
                    });
    return r;
}

void PrepararVistaArbol(QTreeView* Vista)
{
    Vista->setHeaderHidden(true);
    Vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Vista->setUniformRowHeights(true);
    QFont monoespaciada = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    monoespaciada.setFamilies({QStringLiteral("Courier New"), monoespaciada.family()});
    Vista->setFont(monoespaciada);
    Vista->setContextMenuPolicy(Qt::CustomContextMenu);
}

void LetraPequenaArbol(QTreeView* Vista, bool Pequena)
{
    QFont fuente = Vista->font();
    // pointSize() is -1 for a font sized in pixels, hence the fallback of 9. With 9 the small
    // letter is 7, and qMax keeps it at 1 or more.
    const int estandar = QApplication::font().pointSize() > 0 ? QApplication::font().pointSize() : 9;
    fuente.setPointSize(Pequena ? qMax(1, estandar - 2) : estandar);
    Vista->setFont(fuente);
}

void ImprimirOutline(const TOutline& Outline, const QString& Titulo)
{
    if (!ModuloDatos)
        return;
    QTreeWidget arbol;
    QList<QTreeWidgetItem*> items;
    for (int l = 1; l <= Outline.ItemsCount(); ++l) {
        const int padre = Outline.Parent(l);
        auto* item = padre == 0 ? new QTreeWidgetItem(&arbol) : new QTreeWidgetItem(items.at(padre - 1));
        item->setText(0, Outline.Text(l));
        items << item;
    }
    ModuloDatos->ListarOutline(&arbol, Titulo);
}

std::optional<QString> BuscarArticulo()
{
    const std::optional<QStringList> fila =
        ServiciosBusqueda().BuscarEnTabla(QStringLiteral("ARTICULO"), 0, QString(), QString());
    // A closed search, an empty row and a blank code all end as no article.
    if (!fila || fila->isEmpty() || fila->first().trimmed().isEmpty())
        return std::nullopt;
    return fila->first().trimmed();
}

bool EsControl(const QObject* Objeto, const QWidget* Control)
{
    if (!Objeto || !Control)
        return false;
    if (Objeto == Control)
        return true;
    // In an editable combo box the inner line edit receives the keys and clicks, so it counts as
    // the control too.
    const auto* lista = qobject_cast<const QComboBox*>(Control);
    return lista && lista->lineEdit() && Objeto == lista->lineEdit();
}

void AlDobleClic(QWidget* Control, std::function<void()> Accion)
{
    auto* lista = qobject_cast<QComboBox*>(Control);
    fw::ui::AlEvento(lista && lista->lineEdit() ? lista->lineEdit() : Control, QEvent::MouseButtonDblClick,
                     std::move(Accion));
}

} // namespace produccion
