// The result grid of the general search dialog: its columns and the
// user's layout of them, the order of its rows, the viewer of a long text
// cell and the colours of its cells.
#include "tools/TfGENEBUSG.h"

#include "common/services/Aspecto.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/dataset/MemDataSet.h"
#include "tools/BusquedaGeneral.h"
#include "tools/TfGENEBUSG_Interno.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStyledItemDelegate>

#include <algorithm>

namespace tfgenebusgRejilla {

using tfgenebusg::kBuscarEn;

// Accepts null and answers false, so a field that was looked up and not found can be passed
// straight in.
bool EsCampoMemoBusqueda(const fw::dataset::TField* Campo)
{
    return Campo && Campo->DataType() == fw::db::TColumnKind::Memo;
}

// Whole-number types are left out on purpose of the test: in PrepararRejilla an integer column
// gets neither the right alignment nor the template, and in ColorCelda it is matched as plain
// text.
bool EsCampoNumeroRealBusqueda(const fw::dataset::TField* Campo)
{
    return Campo
           && (Campo->DataType() == fw::db::TColumnKind::Decimal || Campo->DataType() == fw::db::TColumnKind::Float);
}

// Values of the result compared as the database orders them: empty first,
// numbers and dates by value, texts without regard to case.
bool MenorValorBusqueda(const QVariant& A, const QVariant& B)
{
    const bool nuloA = A.isNull() || !A.isValid(), nuloB = B.isNull() || !B.isValid();
    // Two empty values give false both ways round, so they count as equal and stable_sort leaves
    // their rows in the order they had.
    if (nuloA || nuloB)
        return nuloA && !nuloB;
    const auto numerico = [](const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::Long:
            return true;
        default:
            return false;
        }
    };
    // Both sides must be numeric to be compared as numbers: 9 then goes before 10, while a
    // comparison of texts would put "10" first.
    if (numerico(A) && numerico(B))
        return A.toDouble() < B.toDouble();
    if (A.typeId() == QMetaType::QDateTime && B.typeId() == QMetaType::QDateTime)
        return A.toDateTime() < B.toDateTime();
    // Mixed pairs, such as a number and a text, end here too. Plain dates and times would as well:
    // Qt writes them in ISO form, so their text order is their time order.
    return QString::compare(A.toString(), B.toString(), Qt::CaseInsensitive) < 0;
}

// The cells of the result take the dialog's colours; editing (the memo
// button) stays with the grid's own delegate.
class TDelegadoBusquedaGeneral : public QStyledItemDelegate {
public:
    // The grid becomes the Qt parent and deletes the delegate with itself, so DBGrid1 must exist
    // before this is built.
    TDelegadoBusquedaGeneral(TfGENEBUSG* Dialogo, QAbstractItemDelegate* Anterior)
        : QStyledItemDelegate(Dialogo->DBGrid1), dialogo_(Dialogo), anterior_(Anterior)
    { }
    QWidget* createEditor(QWidget* Padre, const QStyleOptionViewItem& Opcion, const QModelIndex& Indice) const override
    {
        // Falls back to Qt's own editing when there was no earlier delegate or it has since been
        // destroyed. The three methods below follow the same rule, so one editor is handled by the
        // same delegate from creation to saving.
        return anterior_ ? anterior_->createEditor(Padre, Opcion, Indice)
                         : QStyledItemDelegate::createEditor(Padre, Opcion, Indice);
    }
    void setEditorData(QWidget* Editor, const QModelIndex& Indice) const override
    {
        anterior_ ? anterior_->setEditorData(Editor, Indice) : QStyledItemDelegate::setEditorData(Editor, Indice);
    }
    void setModelData(QWidget* Editor, QAbstractItemModel* Modelo, const QModelIndex& Indice) const override
    {
        anterior_ ? anterior_->setModelData(Editor, Modelo, Indice)
                  : QStyledItemDelegate::setModelData(Editor, Modelo, Indice);
    }
    void updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& Opcion,
                              const QModelIndex& Indice) const override
    {
        anterior_ ? anterior_->updateEditorGeometry(Editor, Opcion, Indice)
                  : QStyledItemDelegate::updateEditorGeometry(Editor, Opcion, Indice);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* Opcion, const QModelIndex& Indice) const override
    {
        // The base call must come first: it fills Opcion->text, which ColorCelda needs in order to
        // look for the words searched.
        QStyledItemDelegate::initStyleOption(Opcion, Indice);
        const QColor color = dialogo_->ColorCelda(dialogo_->DBGrid1->CampoDeColumna(Indice.column()), Opcion->text);
        // An invalid colour means "no opinion" and leaves the palette of the cell as it was.
        if (color.isValid()) {
            Opcion->palette.setColor(QPalette::Text, color);
            // The selected text takes the colour too; otherwise a match would lose its mark as
            // soon as its row is selected.
            Opcion->palette.setColor(QPalette::HighlightedText, color);
        }
    }

private:
    TfGENEBUSG* dialogo_;
    // Not owned. The QPointer turns null if the earlier delegate is destroyed, and the methods
    // above test it before use.
    QPointer<QAbstractItemDelegate> anterior_;
};

} // namespace tfgenebusgRejilla

using namespace tfgenebusgRejilla;

// Keeps the class private to the grid's code. The object returned already belongs to DBGrid1, so
// the caller must not delete it as its own.
QAbstractItemDelegate* tfgenebusg::NuevoDelegadoBusquedaGeneral(TfGENEBUSG* Dialogo, QAbstractItemDelegate* Anterior)
{
    return new TDelegadoBusquedaGeneral(Dialogo, Anterior);
}

// ---- Columns and order ----

void TfGENEBUSG::PrepararRejilla()
{
    // Without an open result the old columns are removed, and neither the order nor the focus is
    // touched.
    if (!ClientDataSet1->Active()) {
        DBGrid1->SetColumns({});
        return;
    }
    QList<fw::ui::TColumn> columnas;
    for (fw::dataset::TField* campo : ClientDataSet1->Fields()) {
        const QString nombre = campo->FieldName();
        fw::ui::TColumn columna;
        columna.FieldName = nombre;
        AbreviarNombre(nombre, 1, columna.Title);
        // Without the data module there is nobody to ask about hidden fields, so the column is
        // shown.
        columna.Visible = !(ModuloDatos && ModuloDatos->EsCampoNoVisibleUsuarioActual(nombre));
        // The order of the cases matters: a field takes the first treatment that fits, memo, then
        // real number, then time.
        if (EsCampoMemoBusqueda(campo)) {
            columna.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
            columna.Width = ScaleValue(250);
            // A long text shows its beginning.
            campo->OnGetText = [](fw::dataset::TField&, QString& Texto, bool ParaMostrar) {
                // A text of 99 characters is shown whole; one of 100 becomes its first 99 and
                // three dots. When the text is not asked for display it passes uncut.
                if (ParaMostrar && Texto.size() >= 100)
                    Texto = Texto.left(99) + QStringLiteral("...");
            };
        } else if (EsCampoNumeroRealBusqueda(campo)) {
            campo->Alignment = Qt::AlignRight;
            campo->DisplayFormat = TfGENEINIC::ReasignaPlantilla(nombre);
        } else if (TModuloDatos::EsCampoHora(campo)) {
            campo->OnGetText = [](fw::dataset::TField& Campo, QString& Texto, bool) {
                // A null time leaves Texto as it came, instead of formatting a time that does not
                // exist.
                if (!Campo.IsNull())
                    Texto = Campo.AsDateTime().time().toString(QStringLiteral("HH:mm:ss"));
            };
        }
        columnas << columna;
    }
    // The user's layout: the k-th column named takes place k and its width.
    for (int k = 0; k < CfgDBGridColumns.size(); ++k) {
        // An entry reads "NAME width", the form ColumnasRejilla writes: "NOMBRE 120" gives the
        // field NOMBRE and the width 120.
        const QString campo = CfgDBGridColumns.at(k).section(QLatin1Char(' '), 0, 0);
        bool esNumero = false;
        const int ancho = CfgDBGridColumns.at(k).section(QLatin1Char(' '), 1, 1).toInt(&esNumero);
        for (int i = 0; i < columnas.size(); ++i)
            if (columnas.at(i).FieldName.compare(campo, Qt::CaseInsensitive) == 0) {
                // With columns A, B, C and a layout naming C and then B, the first turn gives C,
                // A, B and the second C, B, A. Columns not named slide behind in their own order.
                // A name that is not in the result is passed over, and qMin keeps the place inside
                // the list when the layout is longer than the result.
                fw::ui::TColumn columna = columnas.takeAt(i);
                columna.Width = esNumero ? ancho : 0;
                columnas.insert(qMin(k, static_cast<int>(columnas.size())), columna);
                break;
            }
    }
    DBGrid1->SetColumns(columnas);
    if (TfGENEINIC* servicios = tfgenebusg::ServiciosComunesBusqueda())
        servicios->SetInternacionalizacion(this);
    DBGrid1->setFocus();

    QStringList visibles;
    for (const fw::ui::TColumn& c : columnas)
        if (c.Visible)
            visibles << c.FieldName;
    // The first visible column, after the user's layout, sets the starting order. With fewer than
    // two visible columns NombreIndice is not set here, and DBGrid1TitleClick ignores clicks while
    // it is empty.
    if (visibles.size() > 1) {
        NombreIndice = QStringLiteral("Por") + visibles.first();
        OrdenarResultado(visibles.first(), true);
    }
    // The rows have just been put in ascending order, so the first click on a title has to turn
    // them round.
    ProximaOrdenacion = QStringLiteral("Descendente");
}

void TfGENEBUSG::OrdenarResultado(const QString& Campo, bool Ascendente)
{
    const fw::dataset::TField* campo = ClientDataSet1->FindField(Campo);
    if (!campo)
        return;
    // The field's index is used as the position of its value inside a row, so it must be the index
    // in the data set and not the column's place in the grid.
    const int i = campo->Index();
    QList<fw::dataset::TFila> filas = ClientDataSet1->Filas();
    std::stable_sort(
        filas.begin(), filas.end(), [i, Ascendente](const fw::dataset::TFila& a, const fw::dataset::TFila& b) {
            // Descending swaps the two arguments rather than negating the result: a negated "less"
            // would be true for equal values, which std::stable_sort does not allow. Equal rows
            // keep their earlier order both ways.
            return Ascendente ? MenorValorBusqueda(a.value(i), b.value(i)) : MenorValorBusqueda(b.value(i), a.value(i));
        });
    ClientDataSet1->SetFilas(filas);
}

void TfGENEBUSG::DBGrid1TitleClick(const QString& Campo)
{
    const fw::dataset::TField* campo = ClientDataSet1->Active() ? ClientDataSet1->FindField(Campo) : nullptr;
    // Memo columns are not sorted, nor is a result for which PrepararRejilla set no starting
    // order.
    if (NombreIndice.isEmpty() || !campo || EsCampoMemoBusqueda(campo))
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The direction is shared by the columns, not kept for each: after a new result, a click on
    // one title sorts descending and the next click, even on another title, ascending.
    const bool ascendente = ProximaOrdenacion == QLatin1String("Ascendente");
    NombreIndice = campo->FieldName() + (ascendente ? QStringLiteral("Ascendente") : QStringLiteral("Descendente"));
    OrdenarResultado(campo->FieldName(), ascendente);
    ProximaOrdenacion = ascendente ? QStringLiteral("Descendente") : QStringLiteral("Ascendente");
    QGuiApplication::restoreOverrideCursor();
}

QStringList TfGENEBUSG::ColumnasRejilla() const
{
    QStringList columnas;
    const QHeaderView* cabecera = DBGrid1->horizontalHeader();
    // Goes through the columns as the user sees them, after any dragging. The header gives sizes
    // by logical index, hence the translation before asking for the width.
    for (int visual = 0; visual < cabecera->count(); ++visual) {
        const int logica = cabecera->logicalIndex(visual);
        if (const fw::dataset::TField* campo = DBGrid1->CampoDeColumna(logica))
            columnas << campo->FieldName() + QLatin1Char(' ') + QString::number(cabecera->sectionSize(logica));
    }
    return columnas;
}

void TfGENEBUSG::DBGrid1EditButtonClick(QObject*)
{
    const fw::dataset::TField* campo = DBGrid1->CampoDeColumna(DBGrid1->currentIndex().column());
    if (!campo || !ClientDataSet1->Active())
        return;
    ServiciosBusqueda().VisualizarCampoTexto(
        ClientDataSet1, QStringLiteral("Búsqueda General; Campo ") + campo->FieldName(), campo->FieldName());
}

// ---- Drawing ----

QColor TfGENEBUSG::ColorCelda(const fw::dataset::TField* Campo, const QString& Texto) const
{
    // Fuchsia marks a column the search is restricted by, red a cell that holds a searched word;
    // an invalid colour leaves the cell as it is. Fuchsia is tried first and wins.
    if (!Campo)
        return QColor();
    const QString nombre = Campo->FieldName();
    const QString buscado = TextoABuscar->text();
    const bool directa = buscado.startsWith(QLatin1Char('*'));
    const bool limitada = buscado.startsWith(kBuscarEn);

    QString filtro;
    ValorDeLista(nombre, FiltroCampos, filtro);
    bool fucsia = !filtro.isEmpty();
    if (directa) {
        static const QRegularExpression separadores(QStringLiteral("[;,]"));
        const QStringList valores = buscado.mid(1).split(separadores);
        // Values after the asterisk go by position in fCamposTabla. With the fields CODIGO and
        // NOMBRE, "*;ANA" splits into an empty value and "ANA", so NOMBRE is marked and CODIGO is
        // not. The name is escaped and anchored to match whole.
        const int i = static_cast<int>(fCamposTabla.indexOf(
            QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(nombre) + QStringLiteral("$"),
                               QRegularExpression::CaseInsensitiveOption)));
        fucsia = fucsia || (i >= 0 && !valores.value(i).isEmpty());
    }
    if (limitada)
        fucsia = fucsia || fw::busqueda::ColumnaBusquedaLimitada(buscado).compare(nombre, Qt::CaseInsensitive) == 0;
    if (fucsia)
        return GetBetterColor(QColor(255, 0, 255));
    // In these two forms the text is not a plain list of words, so no cell is compared with it.
    if (directa || limitada)
        return QColor();

    const QString celda = Texto.toUpper();
    for (QString palabra : buscado.split(QLatin1Char(','))) {
        // The "&" goes before the test for "¬", so a word written "&¬X" is skipped as well.
        if (palabra.startsWith(QLatin1Char('&')))
            palabra.remove(0, 1);
        if (palabra.isEmpty() || palabra.startsWith(QStringLiteral("¬")))
            continue;
        bool coincide = true;
        // Parts joined by "**" must all be in the cell, in whatever order: "ANA**GIL" marks "GIL,
        // ANA".
        for (const QString& parte : palabra.split(QStringLiteral("**"))) {
            coincide = coincide && celda.contains(parte.toUpper());
            // For a real number, being contained is not enough: "5" is inside "15", but 5 is not
            // 15, so the cell stays unmarked.
            if (coincide && EsCampoNumeroRealBusqueda(Campo))
                coincide = TextoAFloat(parte, QString()) == TextoAFloat(Texto, QString());
        }
        if (coincide)
            return GetBetterColor(QColor(255, 0, 0));
    }
    return QColor();
}
