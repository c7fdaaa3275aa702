// Forms in the language of the run. The program is written in Spanish; with
// a language given at start ("T=") every text a form shows is looked up,
// with its Spanish wording as the key, through the central data module
// (GetMsgIdioma, GetCamposIdioma); a text without a translation keeps its
// wording. Translation works in place, once per set-up: running it again
// looks the translated texts up as keys, which normally find nothing.
//
// The items of combo boxes and list boxes are not rewritten (a data-aware
// combo writes its item's text into the field): they are shown translated
// by a delegate, each ";"-separated part on its own.
#include "common/services/TfGENEINIC.h"

#include "common/startup/ConfiguracionAplicacion.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/TDBGrid.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "platform/widgets/TDBNavigator.h"
#include "platform/widgets/TDBText.h"
#include "platform/widgets/TForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemDelegate>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMetaProperty>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <typeinfo>

namespace geneinicTraduccion {

// A component text in the run's language.
QString TraducirTextoTraduccion(const QString& Texto)
{
    if (Texto.isEmpty() || !ModuloDatos)
        return Texto;
    return ModuloDatos->GetMsgIdioma(Texto, QString(), TfGENEINIC::IdiomaEjecucion());
}

// The items of a list: each ";"-separated part translated on its own.
QString TraducirItemsTraduccion(const QString& Texto)
{
    if (Texto.isEmpty() || !ModuloDatos || TfGENEINIC::IdiomaEjecucion().isEmpty())
        return Texto;
    return ModuloDatos->GetCamposIdioma(Texto, TfGENEINIC::IdiomaEjecucion());
}

// A list's item as its model holds it, or null when there is none.
QString TextoItemTraduccion(QWidget* Control, int Indice, bool& Existe)
{
    Existe = false;
    if (auto* combo = qobject_cast<QComboBox*>(Control)) {
        Existe = Indice >= 0 && Indice < combo->count();
        return Existe ? combo->itemText(Indice) : QString();
    }
    if (auto* lista = qobject_cast<QListView*>(Control); lista && lista->model()) {
        const QModelIndex i = lista->model()->index(Indice, lista->modelColumn(), lista->rootIndex());
        Existe = i.isValid();
        return Existe ? i.data(Qt::DisplayRole).toString() : QString();
    }
    return QString();
}

// The translated look of list items, and the items' height when the list
// states one ("ItemHeight").
class TDelegadoItemsGENEINIC : public QStyledItemDelegate {
public:
    TDelegadoItemsGENEINIC(QWidget* Control) : QStyledItemDelegate(Control), control_(Control) { }

    QString displayText(const QVariant& Valor, const QLocale& Local) const override
    {
        return TraducirItemsTraduccion(QStyledItemDelegate::displayText(Valor, Local));
    }

    QSize sizeHint(const QStyleOptionViewItem& Opcion, const QModelIndex& Indice) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(Opcion, Indice);
        if (control_ && control_->property("ItemHeight").toInt() > 0)
            s.setHeight(control_->property("ItemHeight").toInt());
        return s;
    }

private:
    QPointer<QWidget> control_;
};

// A closed combo box shows its current item translated as well.
class TFiltroComboTraducido : public QObject {
public:
    explicit TFiltroComboTraducido(QComboBox* Combo) : QObject(Combo) { }

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override
    {
        auto* combo = qobject_cast<QComboBox*>(Objeto);
        if (Evento->type() != QEvent::Paint || !combo || combo != parent() || combo->isEditable())
            return false;
        QStylePainter pintor(combo);
        QStyleOptionComboBox opcion;
        opcion.initFrom(combo);
        opcion.editable = false;
        opcion.frame = combo->hasFrame();
        opcion.subControls = QStyle::SC_All;
        opcion.currentText = TraducirItemsTraduccion(combo->currentText());
        opcion.currentIcon = combo->itemIcon(combo->currentIndex());
        opcion.iconSize = combo->iconSize();
        pintor.drawComplexControl(QStyle::CC_ComboBox, opcion);
        pintor.drawControl(QStyle::CE_ComboBoxLabel, opcion);
        return true;
    }
};

// A list whose items are drawn as Qt draws them by default: no delegate of
// the form's own.
bool DelegadoPredeterminadoTraduccion(const QAbstractItemDelegate* Delegado)
{
    if (!Delegado)
        return true;
    // By the object's own type: a delegate of the form's may not declare a
    // class of its own to Qt.
    if (typeid(*Delegado) == typeid(QStyledItemDelegate) || typeid(*Delegado) == typeid(QItemDelegate))
        return true;
    const QByteArray clase = Delegado->metaObject()->className();
    return clase == "QComboBoxDelegate" || clase == "QComboMenuDelegate";
}

// One published text of one component, in our widgets' terms.
void TraducirTextoComponente(QObject* Componente, const QString& NombrePropiedad)
{
    const int indice = Componente->metaObject()->indexOfProperty(NombrePropiedad.toLatin1().constData());
    if (indice >= 0) {
        const QMetaProperty propiedad = Componente->metaObject()->property(indice);
        if (propiedad.metaType().id() == QMetaType::QString && propiedad.isWritable()) {
            const QString valor = propiedad.read(Componente).toString();
            if (!valor.isEmpty())
                propiedad.write(Componente, TraducirTextoTraduccion(valor));
        }
        return;
    }
    if (NombrePropiedad == QLatin1String("Caption")) {
        // A menu's caption is that of its item; a data label shows data.
        if (qobject_cast<QMenu*>(Componente) || qobject_cast<fw::ui::TDBText*>(Componente))
            return;
        if (auto* item = qobject_cast<QAction*>(Componente)) {
            if (!item->isSeparator() && !item->text().isEmpty())
                item->setText(TraducirTextoTraduccion(item->text()));
        } else if (auto* etiqueta = qobject_cast<QLabel*>(Componente)) {
            if (!etiqueta->text().isEmpty())
                etiqueta->setText(TraducirTextoTraduccion(etiqueta->text()));
        } else if (auto* boton = qobject_cast<QAbstractButton*>(Componente)) {
            if (!boton->text().isEmpty())
                boton->setText(TraducirTextoTraduccion(boton->text()));
        } else if (auto* grupo = qobject_cast<QGroupBox*>(Componente)) {
            if (!grupo->title().isEmpty())
                grupo->setTitle(TraducirTextoTraduccion(grupo->title()));
        } else if (auto* pagina = qobject_cast<QWidget*>(Componente)) {
            auto* pila = qobject_cast<QStackedWidget*>(pagina->parentWidget());
            auto* pestanas = pila ? qobject_cast<QTabWidget*>(pila->parentWidget()) : nullptr;
            const int i = pestanas ? pestanas->indexOf(pagina) : -1;
            if (i >= 0 && !pestanas->tabText(i).isEmpty())
                pestanas->setTabText(i, TraducirTextoTraduccion(pestanas->tabText(i)));
        }
        return;
    }
    if (NombrePropiedad == QLatin1String("Hint")) {
        if (auto* item = qobject_cast<QAction*>(Componente)) {
            // An item without a hint of its own answers its caption.
            QString titulo = item->text();
            titulo.remove(QLatin1Char('&'));
            if (!item->toolTip().isEmpty() && item->toolTip() != titulo)
                item->setToolTip(TraducirTextoTraduccion(item->toolTip()));
        } else if (auto* w = qobject_cast<QWidget*>(Componente); w && !qobject_cast<QMenu*>(w)) {
            if (!w->toolTip().isEmpty())
                w->setToolTip(TraducirTextoTraduccion(w->toolTip()));
        }
    }
}

// The column titles of a data grid: its columns' own, or, for a column
// titled by its field and for a grid that shows every field, the fields'
// captions while the dataset is open.
void TraducirRejillaTraduccion(fw::ui::TDBGrid* Grid)
{
    fw::dataset::TDataSet* ds = Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    QList<fw::ui::TColumn> columnas = Grid->Columns();
    if (columnas.isEmpty()) {
        if (ds && ds->Active())
            for (fw::dataset::TField* campo : ds->Fields())
                campo->DisplayLabel = TraducirTextoTraduccion(campo->DisplayLabel);
        return;
    }
    bool cambio = false;
    for (fw::ui::TColumn& columna : columnas) {
        if (!columna.Title.isEmpty()) {
            columna.Title = TraducirTextoTraduccion(columna.Title);
            cambio = true;
        } else if (fw::dataset::TField* campo = ds && ds->Active() ? ds->FindField(columna.FieldName) : nullptr) {
            columna.Title = TraducirTextoTraduccion(campo->DisplayLabel);
            cambio = true;
        }
    }
    if (cambio)
        Grid->SetColumns(columnas);
}

} // namespace geneinicTraduccion

using namespace geneinicTraduccion;

QString TfGENEINIC::IdiomaEjecucion()
{
    const QString codigo = ConfiguracionAplicacion().CodigoIdioma.trimmed();
    return codigo.isEmpty() ? ConfiguracionPrograma().IdiomaActual() : codigo;
}

void TfGENEINIC::SetInternacionalizacion(QObject* Componente, const QString& Idioma)
{
    const QString idioma = Idioma.isEmpty() ? IdiomaEjecucion() : Idioma;
    if (!Componente || idioma.isEmpty() || !ModuloDatos)
        return;
    // Only the form's own caption takes the language the caller gives.
    if (auto* form = qobject_cast<QWidget*>(Componente); form && EsFormulario(form) && !form->windowTitle().isEmpty())
        form->setWindowTitle(ModuloDatos->GetMsgIdioma(form->windowTitle(), QString(), idioma));
    TraducirPropiedad(Componente, QStringLiteral("Caption"));
    TraducirPropiedad(Componente, QStringLiteral("Hint"));
    TraducirPropiedad(Componente, QStringLiteral("ReportTitle"));

    for (QObject* c : ComponentesFormulario(Componente)) {
        if (auto* grid = qobject_cast<fw::ui::TDBGrid*>(c)) {
            TraducirRejillaTraduccion(grid);
        } else if (auto* tabla = qobject_cast<QTableWidget*>(c)) {
            if (!tabla->horizontalHeader()->isHidden())
                for (int i = 0; i < tabla->columnCount(); ++i)
                    if (QTableWidgetItem* item = tabla->horizontalHeaderItem(i); item && !item->text().isEmpty())
                        item->setText(TraducirTextoTraduccion(item->text()));
        } else if (auto* navegador = qobject_cast<fw::ui::TDBNavigator*>(c)) {
            for (int b = int(fw::ui::TNavigateBtn::nbFirst); b <= int(fw::ui::TNavigateBtn::nbRefresh); ++b)
                if (QToolButton* boton = navegador->Boton(fw::ui::TNavigateBtn(b));
                    boton && !boton->toolTip().isEmpty())
                    boton->setToolTip(TraducirTextoTraduccion(boton->toolTip()));
        } else if (auto* arbol = qobject_cast<QTreeWidget*>(c)) {
            if (QTreeWidgetItem* cabecera = arbol->headerItem())
                for (int i = 0; i < cabecera->columnCount(); ++i)
                    cabecera->setText(i, TraducirTextoTraduccion(cabecera->text(i)));
        }
    }
}

void TfGENEINIC::TraducirPropiedad(QObject* Componente, const QString& NombrePropiedad)
{
    if (!Componente)
        return;
    for (QObject* c : ComponentesFormulario(Componente))
        TraducirTextoComponente(c, NombrePropiedad);
}

void TfGENEINIC::OnDrawItemStandard(QWidget* Control, int Index, const QRect& Rect, QPainter* Canvas)
{
    if (!Canvas || qobject_cast<fw::ui::TDBLookupComboBox*>(Control))
        return;
    bool existe = false;
    const QString texto = TextoItemTraduccion(Control, Index, existe);
    if (!existe)
        return;
    Canvas->fillRect(Rect, Canvas->brush());
    Canvas->save();
    Canvas->setClipRect(Rect);
    Canvas->drawText(Rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, TraducirItemsTraduccion(texto));
    Canvas->restore();
}

void TfGENEINIC::AsignarListasTraducidas(QObject* Componente)
{
    for (QObject* c : ComponentesFormulario(Componente)) {
        if (auto* combo = qobject_cast<QComboBox*>(c)) {
            // An editable combo shows what is typed: its items stay as they are.
            if (qobject_cast<fw::ui::TDBLookupComboBox*>(combo) || combo->isEditable()
                || !DelegadoPredeterminadoTraduccion(combo->itemDelegate()))
                continue;
            combo->setProperty("ItemHeight", 15);
            combo->setItemDelegate(new TDelegadoItemsGENEINIC(combo));
            combo->installEventFilter(new TFiltroComboTraducido(combo));
        } else if (auto* lista = qobject_cast<QListView*>(c)) {
            if (DelegadoPredeterminadoTraduccion(lista->itemDelegate()))
                lista->setItemDelegate(new TDelegadoItemsGENEINIC(lista));
        }
    }
}
