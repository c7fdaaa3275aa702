// The analysis-groups master (table GRANALIS) in the grid variant, filtered
// by the category of its box.
#include "common/masters/TfGENEGANA.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Textos.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using fw::dataset::TDataSetState;

// Keeps the analysis groups of one category at a time in an editable grid. The text of the
// category box is the state the methods share: EditCategoriaGrupoChange turns it into the table's
// filter, and RellenarCamposFijos writes it into the row, so what is shown and what is added stay
// in step. The constructor builds the box and the columns before FormCreate, and TrasCrear then
// connects the box and applies the first filter. Opening the list runs a callback that reads the
// used categories again.
void TComboCategoriaGrupo::showPopup()
{
    // An empty std::function throws when called, hence the test. The callback runs before the base
    // class opens the list, so the popup already shows the refilled items.
    if (AlDesplegar)
        AlDesplegar();
    QComboBox::showPopup();
}

TfGENEGANA::TfGENEGANA(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Rejilla, QStringLiteral("fGENEGANA"),
                        QStringLiteral("Maestro de Grupos de Análisis"), QStringLiteral("GRANALIS"), Parent)
{
    ColumnaCeroAlInsertar = true;
    RefrescarTrasCambios = true;

    PanelCategoria = new QFrame(AreaCliente());
    PanelCategoria->setObjectName(QStringLiteral("PanelCategoria"));
    auto* disposicion = new QHBoxLayout(PanelCategoria);
    disposicion->setContentsMargins(0, 0, 0, 4);
    LabelCategoriaGrupo = new QLabel(QStringLiteral("Categoría del Grupo"), PanelCategoria);
    LabelCategoriaGrupo->setObjectName(QStringLiteral("LabelCategoriaGrupo"));
    EditCategoriaGrupo = new TComboCategoriaGrupo(PanelCategoria);
    EditCategoriaGrupo->setObjectName(QStringLiteral("EditCategoriaGrupo"));
    EditCategoriaGrupo->setEditable(true);
    // Text typed and confirmed with Enter is not added to the list, which holds just what was read
    // from the table.
    EditCategoriaGrupo->setInsertPolicy(QComboBox::NoInsert);
    EditCategoriaGrupo->setMinimumWidth(240);
    LabelCategoriaGrupo->setBuddy(EditCategoriaGrupo);
    disposicion->addWidget(LabelCategoriaGrupo);
    disposicion->addWidget(EditCategoriaGrupo);
    disposicion->addStretch(1);
    DisposicionCliente()->insertWidget(0, PanelCategoria);

    fw::ui::TColumn codigo;
    codigo.FieldName = QStringLiteral("Codigo");
    codigo.Title = QStringLiteral("Código");
    codigo.Width = 90;
    fw::ui::TColumn descripcion;
    descripcion.FieldName = QStringLiteral("Descripcion");
    descripcion.Title = QStringLiteral("Descripción");
    descripcion.Width = 340;
    fw::ui::TColumn ampliada;
    ampliada.FieldName = QStringLiteral("DescripcionAmpliada");
    ampliada.Title = QStringLiteral("...");
    ampliada.Width = 40;
    ampliada.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
    DBGrid1->SetColumns({codigo, descripcion, ampliada});
    SetCampoClave(QStringLiteral("Codigo"));
    resize(620, 420);
    FormCreate();
}

void TfGENEGANA::TrasCrear()
{
    DBGrid1DrawColumnCell(DBGrid1);
    EditCategoriaGrupo->AlDesplegar = [this] { EditCategoriaGrupoDropDown(EditCategoriaGrupo); };
    connect(EditCategoriaGrupo, &QComboBox::editTextChanged, this,
            [this] { EditCategoriaGrupoChange(EditCategoriaGrupo); });
    // The signal reports changes only, so the text the box starts with has to be applied by hand
    // once.
    EditCategoriaGrupoChange(EditCategoriaGrupo);
}

void TfGENEGANA::EditCategoriaGrupoChange(QObject*)
{
    Proteger([this] {
        // A row being edited belongs to the category shown so far: it is
        // settled before another category is read (a filter reads the
        // table again, and would drop it).
        if (Table1->State() == TDataSetState::dsEdit || Table1->State() == TDataSetState::dsInsert)
            Table1->CheckBrowseMode();
        // The category is a quoted literal of the condition, never SQL.
        QString literal;
        Entrecomillar(EditCategoriaGrupo->currentText(), literal);
        Table1->SetFilter(QStringLiteral("CategoriaGrupo=") + literal);
        // Filtering is switched on the first time; after that, replacing the filter text is
        // enough.
        if (!Table1->Filtered())
            Table1->SetFiltered(true);
    });
}

void TfGENEGANA::EditCategoriaGrupoDropDown(QObject*)
{
    if (!ModuloDatos)
        return;
    // Refilling changes the text of the box, so it is kept here and put back at the end.
    const QString texto = EditCategoriaGrupo->currentText();
    // The list arrives as one string: "A\nB\n" splits into "A", "B" and an empty piece, which is
    // dropped below.
    QStringList categorias =
        ModuloDatos
            ->ListaParaComboBox(Table1->TableName(), QStringLiteral("CategoriaGrupo"), QString(), QString(), QString())
            .split(QLatin1Char('\n'));
    // Every category is followed by a line break: nothing follows the last.
    if (!categorias.isEmpty() && categorias.last().isEmpty())
        categorias.removeLast();
    // clear, addItems and setEditText would each report a new text and so filter the table again,
    // settling a row in edition on the way. The signals stay blocked until the method returns.
    const QSignalBlocker bloqueo(EditCategoriaGrupo);
    EditCategoriaGrupo->clear();
    EditCategoriaGrupo->addItems(categorias);
    EditCategoriaGrupo->setEditText(texto);
}

void TfGENEGANA::DBGrid1EditButtonClick(QObject*)
{
    Proteger([this] {
        try {
            Table1->Edit();
        } catch (const std::exception&) {
            return; // the row cannot be edited now: nothing to do
        }
        // Edit may also return without an exception and without opening the row; the text could
        // not be assigned then.
        if (Table1->State() != TDataSetState::dsEdit && Table1->State() != TDataSetState::dsInsert)
            return;
        const QString titulo = QStringLiteral("Gr.Análisis ")
                               + Table1->FieldByName(QStringLiteral("Codigo"))->AsString()
                               + QStringLiteral(" - Descripción Ampliada");
        const std::optional<QString> texto =
            ServiciosBusqueda().VisualizarAsignarCampoTexto(Table1, titulo, QStringLiteral("DescripcionAmpliada"));
        // No value leaves the field as it was. A returned text goes into the row being edited, and
        // nothing here posts it.
        if (texto)
            Table1->FieldByName(QStringLiteral("DescripcionAmpliada"))->SetAsString(*texto);
    });
}

void TfGENEGANA::DBGrid1DrawColumnCell(QObject*)
{
    TfGENEINIC::AsignarDBGridDrawColumnCellStandard(DBGrid1);
}

// The grid has no column for the category, so it is taken from the box; a row with another one
// would fall outside the filter.
void TfGENEGANA::RellenarCamposFijos()
{
    Table1->FieldByName(QStringLiteral("CategoriaGrupo"))->SetAsString(EditCategoriaGrupo->currentText());
}
