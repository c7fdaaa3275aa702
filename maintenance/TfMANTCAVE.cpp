// The query of breakdown notices: components, creation, the selection and
// its statement, the situation filter, the cell painting, and the notice
// opened from the grid.
#include "maintenance/TfMANTCAVE.h"

#include "common/services/Aspecto.h"
#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBDatabase.h" // TZRBQuery.h needs it whole
#include "data/TZRBQuery.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "maintenance/CalculoMantenimiento.h"
#include "maintenance/PantallasMantenimiento.h"
#include "maintenance/TMDMantenimiento.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TDBEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <iterator>
#include <optional>

using fw::dataset::TDataSet;
using fw::dataset::TFila;
using fw::db::TColumnKind;

namespace tfMantCave {

const QString kSinSituacion = QStringLiteral("¡Debe seleccionar al menos una Situación!");
const QString kDemasiadosRegistros = QStringLiteral(
    "¡El número de registros es demasiado grande!. Debería ajustar la selección a un rango menor. ¿Desea continuar "
    "en cualquier caso?");
// Ten letters z, put into "Hasta Equipo" by IniciarSeleccion. The statement compares equipment
// codes as text, so the end of the range has to be a text that sorts late, not a number.
const QString kHastaEquipo = QStringLiteral("zzzzzzzzzz");

// The columns of the rows shown, in the order the statement reads them.
struct TColumnaConsultaAverias {
    const char* Campo;
    TColumnKind Tipo;
    int Tamano;
};
// The table serves twice: CrearComponentes defines the fields of ClientDataSet1 from it, and
// ConsultarAverias reads the query's fields by position along it. A column added, removed or moved
// here needs the same change at the same place in the SELECT list of SentenciaConsulta, or values
// land in the wrong fields.
const TColumnaConsultaAverias kColumnasConsultaAverias[] = {
    {"NumeroAveria", TColumnKind::Integer, 0},
    {"Fecha", TColumnKind::DateTime, 0},
    {"CodigoEquipo", TColumnKind::Text, 30},
    {"Descripcion", TColumnKind::Text, 40},
    {"Sintomas", TColumnKind::Memo, 0},
    {"Causas", TColumnKind::Memo, 0},
    {"Estado", TColumnKind::Text, 20},
    {"OperarioAviso", TColumnKind::SmallInt, 0},
    {"OperarioAsignado", TColumnKind::SmallInt, 0},
    {"FechaMaximaReparacion", TColumnKind::DateTime, 0},
    {"DescripcionEquipo", TColumnKind::Text, 40},
    {"NombreOperarioAviso", TColumnKind::Text, 40},
    {"NombreOperarioAsignado", TColumnKind::Text, 40},
};

// A value read by the query in the kind of its column (an engine may hand
// a date over as text).
QVariant ValorColumnaConsultaAverias(const fw::dataset::TField* Campo, TColumnKind Tipo)
{
    // A null leaves as an invalid QVariant before any conversion, so a missing date or operator
    // stays null in the row instead of becoming whatever the typed accessors give for it.
    if (Campo->IsNull())
        return QVariant();
    switch (Tipo) {
    case TColumnKind::Integer:
    case TColumnKind::SmallInt:
        return Campo->AsInteger();
    case TColumnKind::DateTime:
        return Campo->AsDateTime();
    // Text and memo columns both end here, as would any kind added to the table without a case of
    // its own.
    default:
        return Campo->AsString();
    }
}

// An integer of a range as the shared check accepts it (a "$" before
// hexadecimal digits included).
qlonglong EnteroRangoAverias(const QString& Texto)
{
    // Traced with " -$1F ": trimming leaves "-$1F", the sign is noted and removed, "$1F" is read
    // in base 16 as 31, and the result is -31. Text that is no number gives 0, because toLongLong
    // returns 0 on failure; ValidarSeleccion checks both ends with ValidarEntero before the
    // statement is built.
    QString t = Texto.trimmed();
    const bool negativo = t.startsWith(u'-');
    // The sign goes first because the "$" test below looks only at the first character.
    if (negativo || t.startsWith(u'+'))
        t.remove(0, 1);
    const qlonglong n = t.startsWith(u'$') ? t.mid(1).toLongLong(nullptr, 16) : t.toLongLong();
    return negativo ? -n : n;
}

// The cells of the grid that show something else than their text.
class TDelegadoCeldasAverias : public QStyledItemDelegate {
public:
    // The grid is the Qt parent and so owns the delegate. Base is the delegate it replaces, which
    // keeps its own owner and still paints the cells that have no rule here.
    TDelegadoCeldasAverias(fw::ui::TDBGrid* Grid, QAbstractItemDelegate* Base)
        : QStyledItemDelegate(Grid), grid_(Grid), base_(Base)
    { }

    void paint(QPainter* Painter, const QStyleOptionViewItem& Opcion, const QModelIndex& Indice) const override
    {
        // Qt calls paint while it handles events, and an exception must not travel back through
        // Qt's event loop, so everything that can throw is held inside this block.
        try {
            const fw::dataset::TField* campo = grid_ ? grid_->CampoDeColumna(Indice.column()) : nullptr;
            QString texto;
            bool gris = false;
            // The rule is chosen by the name of the column's field, looked up at each painting, so
            // it does not depend on a fixed column number.
            if (campo
                && TfMANTCAVE::TextoCeldaAveria(campo->FieldName(), Indice.data(Qt::EditRole).toString(), texto,
                                                gris)) {
                QStyleOptionViewItem celda = Opcion;
                initStyleOption(&celda, Indice);
                // With the text emptied, the style draws just the background, selection and focus
                // of the cell. Otherwise the standard text would show underneath the one drawn by
                // hand below.
                celda.text.clear();
                const QStyle* estilo = celda.widget ? celda.widget->style() : QApplication::style();
                estilo->drawControl(QStyle::CE_ItemViewItem, &celda, Painter, celda.widget);
                // An empty replacement means a blank cell: the background is already drawn and
                // nothing more is needed. This is how an operator 0 disappears from the grid.
                if (texto.isEmpty())
                    return;
                // The painter is shared with the other cells, so the font, pen and clip set here
                // are undone by the restore below.
                Painter->save();
                Painter->setFont(celda.font);
                // Grey takes precedence over the selection colour, so a memo text keeps its grey
                // on a selected row too. The other branch follows the palette.
                Painter->setPen(gris ? GetBetterColor(Qt::gray)
                                     : celda.palette.color(celda.state.testFlag(QStyle::State_Selected)
                                                               ? QPalette::HighlightedText
                                                               : QPalette::Text));
                Painter->setClipRect(celda.rect);
                // Leaves two pixels free at the left, top and right. A cell of 80 by 20 pixels at
                // the origin gives a text area of 76 by 18 that starts at (2, 2).
                const QRect r = celda.rect.adjusted(2, 2, -2, 0);
                Painter->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, texto);
                Painter->restore();
                return;
            }
        } catch (...) {
            // A cell that cannot be worked out is painted as it comes.
            fw::dataset::FalloTolerado("a cell that cannot be worked out is painted as it comes");
        }
        // Reached by columns without a rule and by cells whose rule threw. base_ is a QPointer, so
        // it turns null if the wrapped delegate is destroyed, and the standard Qt painting takes
        // over.
        base_ ? base_->paint(Painter, Opcion, Indice) : QStyledItemDelegate::paint(Painter, Opcion, Indice);
    }

    QSize sizeHint(const QStyleOptionViewItem& Opcion, const QModelIndex& Indice) const override
    {
        // Sizes come from the wrapped delegate as well, so replacing the painting does not alter
        // the row heights or column widths it would propose.
        return base_ ? base_->sizeHint(Opcion, Indice) : QStyledItemDelegate::sizeHint(Opcion, Indice);
    }

private:
    QPointer<fw::ui::TDBGrid> grid_;
    QPointer<QAbstractItemDelegate> base_;
};

} // namespace tfMantCave

// Works on the field name and text alone, without touching the form, and ignores case in the
// names. The return value and the text are separate answers: true with an empty Resultado asks for
// a blank cell, while false leaves the standard painting.
bool TfMANTCAVE::TextoCeldaAveria(const QString& NombreCampo, const QString& Texto, QString& Resultado, bool& Gris)
{
    // Both results are reset before any test, so a caller never sees values left from the cell
    // painted before.
    Resultado.clear();
    Gris = false;
    if (NombreCampo.compare(QLatin1String("Sintomas"), Qt::CaseInsensitive) == 0
        || NombreCampo.compare(QLatin1String("Causas"), Qt::CaseInsensitive) == 0) {
        QString texto = Texto;
        texto.remove(u'\r');
        // Trailing line breaks are dropped before counting lines, so that they alone do not earn a
        // "...". "Ruido\r\n" becomes "Ruido", whereas "Ruido\r\nVibra\r\n" splits into two lines
        // and gives "Ruido...". Leading breaks are kept: "\nRuido" has an empty first line and
        // shows just "...".
        while (texto.endsWith(u'\n'))
            texto.chop(1);
        // A memo that is empty or holds nothing but line breaks gives a blank cell, with Gris
        // still false.
        if (texto.isEmpty())
            return true;
        const QStringList lineas = texto.split(u'\n');
        Resultado = lineas.size() > 1 ? lineas.first() + QStringLiteral("...") : lineas.first();
        Gris = true;
        return true;
    }
    if (NombreCampo.compare(QLatin1String("FechaMaximaReparacion"), Qt::CaseInsensitive) == 0) {
        // 30/12/1899 is the day on which a zero date value falls, so it stands for no date. The
        // comparison is on the exact text in day/month/year form; a different date is left to the
        // standard painting.
        if (!Texto.isEmpty() && Texto != QLatin1String("30/12/1899"))
            return false;
        return true;
    }
    if (NombreCampo.compare(QLatin1String("OperarioAviso"), Qt::CaseInsensitive) == 0
        || NombreCampo.compare(QLatin1String("OperarioAsignado"), Qt::CaseInsensitive) == 0)
        return Texto == QLatin1String("0");
    return false;
}

// ------------------------------------------------------------ components

TfMANTCAVE::TfMANTCAVE(QWidget* Parent)
    : TfFormularioConsulta(QStringLiteral("fMANTCAVE"), TituloConsultaAverias(), QString(), Parent)
{
    // The order matters: CrearMenu hands DBGrid1 to the filter items, so the grid must exist by
    // then, and FormCreate comes last, when controls and menu are complete.
    CrearComponentes();
    CrearMenu();
    resize(980, 600);
    FormCreate(this);
}

TfMANTCAVE::~TfMANTCAVE() = default;

void TfMANTCAVE::CrearComponentes()
{
    // The components created here have the form as their Qt parent, which destroys them with it;
    // that is why the destructor has nothing to release.
    Averia = new TZRBQuery(this);
    Averia->setObjectName(QStringLiteral("Averia"));
    Averia->SetDatabaseName(QStringLiteral("ZRBPDX"));
    // Installed once for the life of the query, but the filter is switched on only while
    // ConsultarAverias copies the rows.
    Averia->OnFilterRecord = [this](TDataSet& DataSet, bool& Accept) { AveriaFilterRecord(DataSet, Accept); };
    ClientDataSet1 = new fw::dataset::TMemDataSet(this);
    ClientDataSet1->setObjectName(QStringLiteral("ClientDataSet1"));
    // Taking the definitions from the same table that drives the copy keeps each value in step
    // with the field that receives it.
    for (const auto& c : tfMantCave::kColumnasConsultaAverias)
        ClientDataSet1->AddFieldDef(QLatin1String(c.Campo), c.Tipo, c.Tamano);
    DataSource1 = new TZRBDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(ClientDataSet1);
    // Keeps the bound controls from putting the dataset into edit mode on their own.
    DataSource1->AutoEdit = false;

    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(4, 4, 4, 4);
    auto* seleccion = new QGridLayout();
    disposicion->addLayout(seleccion);
    auto linea = [&](const char* Nombre, int Ancho) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(Nombre));
        e->setMaximumWidth(Ancho);
        return e;
    };
    auto etiqueta = [&](const QString& Texto, QWidget* Control) {
        auto* l = new QLabel(Texto, this);
        l->setBuddy(Control);
        return l;
    };
    // The handler travels as a name, which the compiler does not check against the class. Renaming
    // one of the Q_INVOKABLE click methods means changing its string here too.
    auto boton = [&](const char* Nombre, const QString& Texto, const QString& Pista, const char* Manejador) {
        auto* b = new QPushButton(Texto, this);
        b->setObjectName(QLatin1String(Nombre));
        b->setToolTip(Pista);
        b->setStatusTip(Pista);
        ConectarBoton(b, QLatin1String(Manejador));
        return b;
    };
    // Created range by range, each "Desde" before its "Hasta", because Qt's default tab order
    // follows the order of creation.
    EditDesdeFecha = linea("EditDesdeFecha", 100);
    EditHastaFecha = linea("EditHastaFecha", 100);
    EditDesdeEquipo = linea("EditDesdeEquipo", 200);
    EditHastaEquipo = linea("EditHastaEquipo", 200);
    EditDesdeNumeroAveria = linea("EditDesdeNumeroAveria", 100);
    EditHastaNumeroAveria = linea("EditHastaNumeroAveria", 100);
    EnlazarRangoClaves(EditDesdeEquipo, EditHastaEquipo, QStringLiteral("EQUIPO"));

    // Sibling radio buttons exclude one another in Qt, and these three share the form as parent,
    // so picking one order releases the others. Another radio button placed directly on the form
    // would join the same group.
    PorFechaAveria = new QRadioButton(QStringLiteral("Por Fecha AverÍa"), this);
    PorFechaAveria->setObjectName(QStringLiteral("PorFechaAveria"));
    PorEquipo = new QRadioButton(QStringLiteral("Por Equipo"), this);
    PorEquipo->setObjectName(QStringLiteral("PorEquipo"));
    PorNumeroAveria = new QRadioButton(QStringLiteral("Por Nº Avería"), this);
    PorNumeroAveria->setObjectName(QStringLiteral("PorNumeroAveria"));
    // The starting order and situation are set before the handlers are connected below, so that
    // they cannot set off a query while the form is being built.
    PorEquipo->setChecked(true);
    Pendientes = new QCheckBox(QStringLiteral("Pendientes"), this);
    Pendientes->setObjectName(QStringLiteral("Pendientes"));
    Pendientes->setChecked(true);
    Terminados = new QCheckBox(QStringLiteral("Terminados"), this);
    Terminados->setObjectName(QStringLiteral("Terminados"));
    ConectarBoton(PorFechaAveria, QStringLiteral("PorFechaAveriaClick"));
    ConectarBoton(PorEquipo, QStringLiteral("PorEquipoClick"));
    ConectarBoton(PorNumeroAveria, QStringLiteral("PorNumeroAveriaClick"));
    ConectarBoton(Pendientes, QStringLiteral("PendientesClick"));
    ConectarBoton(Terminados, QStringLiteral("TerminadosClick"));

    pbAplicar = boton("pbAplicar", QStringLiteral("Aplicar"), QStringLiteral("Aplicar el rango seleccionado"),
                      "pbAplicarClick");
    pbRangoGruposAnalisis = boton("pbRangoGruposAnalisis", QStringLiteral("Grupos Análisis"),
                                  QStringLiteral("Desde-Hasta Grupo de Análisis"), "pbRangoGruposAnalisisClick");
    pbAccederA_AvisoAveria = boton("pbAccederA_AvisoAveria", QStringLiteral("Aviso Avería"),
                                   QStringLiteral("Acceso al Aviso de Avería"), "pbAccederA_AvisoAveriaClick");
    pbImprimir = boton("pbImprimir", QStringLiteral("Imprimir"),
                       QStringLiteral("Listado Programable de la consulta actual"), "pbImprimirClick");
    pbSalir = boton("pbSalir", QStringLiteral("Salir"), QStringLiteral("Salir"), "pbSalirClick");

    seleccion->addWidget(etiqueta(QStringLiteral("Desde Fecha"), EditDesdeFecha), 0, 0);
    seleccion->addWidget(EditDesdeFecha, 0, 1);
    seleccion->addWidget(etiqueta(QStringLiteral("Hasta Fecha"), EditHastaFecha), 0, 2);
    seleccion->addWidget(EditHastaFecha, 0, 3);
    seleccion->addWidget(PorFechaAveria, 0, 4);
    seleccion->addWidget(Pendientes, 0, 5);
    seleccion->addWidget(pbAplicar, 0, 6);
    seleccion->addWidget(etiqueta(QStringLiteral("Desde Equipo"), EditDesdeEquipo), 1, 0);
    seleccion->addWidget(EditDesdeEquipo, 1, 1);
    seleccion->addWidget(etiqueta(QStringLiteral("Hasta Equipo"), EditHastaEquipo), 1, 2);
    seleccion->addWidget(EditHastaEquipo, 1, 3);
    seleccion->addWidget(PorEquipo, 1, 4);
    seleccion->addWidget(Terminados, 1, 5);
    seleccion->addWidget(pbRangoGruposAnalisis, 1, 6);
    seleccion->addWidget(etiqueta(QStringLiteral("Desde Nº Avería"), EditDesdeNumeroAveria), 2, 0);
    seleccion->addWidget(EditDesdeNumeroAveria, 2, 1);
    seleccion->addWidget(etiqueta(QStringLiteral("Hasta Nº Avería"), EditHastaNumeroAveria), 2, 2);
    seleccion->addWidget(EditHastaNumeroAveria, 2, 3);
    seleccion->addWidget(PorNumeroAveria, 2, 4);
    // Column 7 holds no control. It takes the spare width, so the ranges and buttons stay together
    // at the left when the window grows.
    seleccion->setColumnStretch(7, 1);

    DBGrid1 = new TZRBDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->ReadOnly = true;
    DBGrid1->SetDataSource(DataSource1);
    using pantallasMantenimiento::ColumnaRejilla;
    // Each field named here must be one of kColumnasConsultaAverias, since the grid shows
    // ClientDataSet1. The equipment description and the two operator names are left out because
    // the boxes at the foot show them.
    DBGrid1->SetColumns({ColumnaRejilla("NumeroAveria", QStringLiteral("Nº Avería"), 70),
                         ColumnaRejilla("Fecha", QStringLiteral("Fecha"), 80),
                         ColumnaRejilla("CodigoEquipo", QStringLiteral("Equipo"), 110),
                         ColumnaRejilla("Descripcion", QStringLiteral("Descripción Avería"), 200),
                         ColumnaRejilla("Sintomas", QStringLiteral("SÍntomas"), 150),
                         ColumnaRejilla("Causas", QStringLiteral("Causas"), 150),
                         ColumnaRejilla("FechaMaximaReparacion", QStringLiteral("F.Máxima"), 80),
                         ColumnaRejilla("OperarioAviso", QStringLiteral("Op.Aviso"), 60),
                         ColumnaRejilla("OperarioAsignado", QStringLiteral("Op.Asignado"), 70),
                         ColumnaRejilla("Estado", QStringLiteral("Estado"), 80)});
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(DBGrid1); });
    DBGrid1->Loaded();
    disposicion->addWidget(DBGrid1, 1);

    auto* pie = new QHBoxLayout();
    // Builds a box bound to the same data source as the grid, so it follows the current row
    // without code of its own. It takes no focus, which keeps it out of the tab order.
    auto nombre = [&](const char* Nombre, const char* Campo, const QString& Titulo) {
        auto* e = new fw::ui::TDBEdit(this);
        e->setObjectName(QLatin1String(Nombre));
        e->SetDataSource(DataSource1);
        e->SetDataField(QLatin1String(Campo));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        pie->addWidget(etiqueta(Titulo, e));
        pie->addWidget(e, 1);
        return e;
    };
    EditNombreOperarioAsignado =
        nombre("EditNombreOperarioAsignado", "NombreOperarioAsignado", QStringLiteral("Operario Asignado"));
    EditDescripcionEquipo = nombre("EditDescripcionEquipo", "DescripcionEquipo", QStringLiteral("Descripción Equipo"));
    EditNombreOperarioAviso =
        nombre("EditNombreOperarioAviso", "NombreOperarioAviso", QStringLiteral("Operario Aviso"));
    pie->addWidget(pbAccederA_AvisoAveria);
    pie->addWidget(pbImprimir);
    pie->addWidget(pbSalir);
    disposicion->addLayout(pie);
}

void TfMANTCAVE::CrearMenu()
{
    // Kept in a member because FormKeyDown passes this menu and DBGrid1 on again to recognise the
    // shortcuts of the filter items.
    Consulta1 = AgregarMenu(QStringLiteral("Consulta1"), QStringLiteral("&Consulta"), 3);
    pantallasMantenimiento::AgregarFiltrosRejilla(this, Consulta1, DBGrid1, FiltrarRegistros1,
                                                  FiltrarRegistrosporValorIgualA, FiltrarRegistrosporValorDesde,
                                                  FiltrarRegistrosporValorHasta, CancelarFiltros1);
    AgregarSeparador(Consulta1);
    RestaurarConfiguracinOriginalRejilla1 =
        AgregarItem(Consulta1, QStringLiteral("RestaurarConfiguracinOriginalRejilla1"),
                    QStringLiteral("&Restaurar Configuración Original Rejilla"),
                    QStringLiteral("RestaurarConfiguracinOriginalRejilla1Click"));
}

// ------------------------------------------------------------ creation

void TfMANTCAVE::IniciarSeleccion()
{
    // Both datasets are closed first, so the form starts without rows from an earlier selection.
    // No query is run here.
    ClientDataSet1->Close();
    Averia->Close();
    const int anio = TMDMantenimiento::Hoy().date().year();
    // With a current year of 2024 the range reads 01/01/2024 to 31/12/2024. The year comes from
    // Hoy, and both ends are written as day/month/year, to be turned into dates by
    // SentenciaConsulta.
    EditDesdeFecha->setText(QStringLiteral("01/01/") + QString::number(anio));
    EditHastaFecha->setText(QStringLiteral("31/12/") + QString::number(anio));
    EditDesdeEquipo->clear();
    EditHastaEquipo->setText(tfMantCave::kHastaEquipo);
    EditDesdeNumeroAveria->setText(QStringLiteral("0"));
    EditHastaNumeroAveria->setText(QStringLiteral("999999999"));
    // Despite its name this paints nothing: it installs the delegate that will paint the cells.
    DBGrid1DrawColumnCell(DBGrid1);
    // The stored layout is looked up by objectName(), the same key FormClose saves it under and
    // the restore item deletes it by. A different object name would no longer find the saved
    // layouts.
    Proteger([this] {
        if (ModuloDatos)
            ModuloDatos->AplicarConfiguracionGrid(objectName(), DBGrid1);
    });
    GruposAnalisisSeleccionados.clear();
    SetActiveControl(EditDesdeEquipo);
}

void TfMANTCAVE::FormClose()
{
    Averia->Close();
    ClientDataSet1->Close();
    // Saved before the base class closes the form, while the grid and its columns are still there
    // to be read.
    Proteger([this] {
        if (ModuloDatos)
            ModuloDatos->GuardarConfiguracionGrid(objectName(), DBGrid1);
    });
    TForm::FormClose();
}

void TfMANTCAVE::pbSalirClick(QObject*)
{
    Cerrar();
}

// ------------------------------------------------------------ selection

bool TfMANTCAVE::ValidarSeleccion()
{
    // The checks stop at the first one that fails. Their result is held back instead of returned
    // at once, so a missing situation is also reported when a range is wrong.
    const bool rangos = ValidarFecha(EditDesdeFecha->text(), QStringLiteral("Desde Fecha Avería"))
                        && ValidarFecha(EditHastaFecha->text(), QStringLiteral("Hasta Fecha Avería"))
                        && ValidarEntero(EditDesdeNumeroAveria->text(), QStringLiteral("Desde Nº Avería"))
                        && ValidarEntero(EditHastaNumeroAveria->text(), QStringLiteral("Hasta Nº Avería"));
    if (!Pendientes->isChecked() && !Terminados->isChecked()) {
        MensajeAviso(tfMantCave::kSinSituacion);
        return false;
    }
    return rangos;
}

// Builds the text and fills Valores side by side. The values must stand in the order of the
// question marks: number from and to, equipment from and to, date from and to. The analysis-group
// condition receives the same list and comes after the fixed ranges in the text, so its values
// have to follow theirs.
QString TfMANTCAVE::SentenciaConsulta(QVariantList& Valores)
{
    Valores = {tfMantCave::EnteroRangoAverias(EditDesdeNumeroAveria->text()),
               tfMantCave::EnteroRangoAverias(EditHastaNumeroAveria->text()),
               EditDesdeEquipo->text(),
               EditHastaEquipo->text(),
               TextoAFechaHoraDef(EditDesdeFecha->text()),
               TextoAFechaHoraDef(EditHastaFecha->text())};
    // The selection is wrapped as a derived table so that the filter and the ORDER BY outside can
    // use the plain result names: inside, Descripcion exists in both AVERIA and EQUIPO, and
    // DescripcionEquipo is only an alias. The left joins keep a notice whose equipment or operator
    // is not on file, with a null name; an operator 0 is never looked up.
    QString sql = QStringLiteral(
        "SELECT * FROM (SELECT A.NumeroAveria, A.Fecha, A.CodigoEquipo, A.Descripcion, A.Sintomas, A.Causas, "
        "A.Estado, A.OperarioAviso, A.OperarioAsignado, A.FechaMaximaReparacion, E.Descripcion AS DescripcionEquipo, "
        "OA.Nombre AS NombreOperarioAviso, OS.Nombre AS NombreOperarioAsignado FROM AVERIA A "
        "LEFT JOIN EQUIPO E ON E.CodigoEquipo = A.CodigoEquipo "
        "LEFT JOIN OPERARIO OA ON A.OperarioAviso <> 0 AND OA.Codigo = A.OperarioAviso "
        "LEFT JOIN OPERARIO OS ON A.OperarioAsignado <> 0 AND OS.Codigo = A.OperarioAsignado "
        "WHERE A.NumeroAveria >= ? AND A.NumeroAveria <= ? AND A.CodigoEquipo >= ? AND A.CodigoEquipo <= ? "
        "AND A.Fecha >= ? AND A.Fecha <= ?");
    // The groups are read only where they are kept: without the table the
    // check cannot be made, and lets every notice pass.
    if (!GruposAnalisisSeleccionados.trimmed().isEmpty() && ModuloDatos
        && ModuloDatos->ExisteTabla(QStringLiteral("GRANTAB")))
        sql += TMDMantenimiento::CondicionGruposAnalisis(GruposAnalisisSeleccionados, QStringLiteral("A.CodigoEquipo"),
                                                         Valores);
    // The derived table closes only after the group condition, which refers to A.CodigoEquipo, and
    // alias A does not exist outside.
    sql += QStringLiteral(") C");
    // The rows' own filter (the filter dialog and the value filters write
    // it, their values as quoted literals) applies to the columns shown.
    const QString filtro = ClientDataSet1->Filter().trimmed();
    if (ClientDataSet1->Filtered() && !filtro.isEmpty())
        sql += QStringLiteral(" WHERE (") + filtro + QStringLiteral(")");
    // NumeroAveria comes last as the tie-break: two notices of the same equipment and date are
    // listed by number. The final branch serves PorNumeroAveria.
    if (PorEquipo->isChecked())
        sql += QStringLiteral(" ORDER BY CodigoEquipo, Fecha, NumeroAveria");
    else if (PorFechaAveria->isChecked())
        sql += QStringLiteral(" ORDER BY Fecha, NumeroAveria");
    else
        sql += QStringLiteral(" ORDER BY NumeroAveria");
    return sql;
}

void TfMANTCAVE::ConsultarAverias()
{
    // Checked before anything is touched, so a refused selection leaves the rows already in the
    // grid as they were.
    if (!ValidarSeleccion())
        return;
    // Qt stacks override cursors, so this call needs exactly one restore, which the closing object
    // below makes.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ClientDataSet1->DisableControls();
    // Whatever happens, the query ends closed and the grid shows again.
    struct TFinConsulta {
        TfMANTCAVE* Form;
        ~TFinConsulta()
        {
            // A destructor does this work because the method has several ways out: a failed
            // opening, a "NO" to the question, an exception or the normal end. A new early return
            // after this point needs no cleaning up of its own.
            Form->Averia->Close();
            Form->Averia->SetFiltered(false);
            Form->ClientDataSet1->EnableControls();
            QGuiApplication::restoreOverrideCursor();
        }
    } fin{this};
    // The old rows go before the query runs, so a query that fails or is declined leaves an empty
    // grid and not the result of another selection.
    ClientDataSet1->Close();
    ClientDataSet1->EmptyDataSet();
    Averia->Close();
    Averia->SetFiltered(false);

    // Statement and values are stored before the execution, so they can also be read after a run
    // that failed.
    fSentencia = SentenciaConsulta(fValores);
    // Bound to the company's connection now that the form stands among the
    // program's windows.
    Averia->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Averia->SetSQLText(fSentencia);
    Averia->Params = fValores;
    if (!ModuloDatos || !ModuloDatos->EjecutarQuery(Averia, QStringLiteral("Open")))
        return;
    // 1000 rows pass without a question and 1001 ask. The situation filter is still off here, so
    // the count takes in every state: 1200 rows of which 300 are pending ask even if just
    // "Pendientes" is ticked.
    if (Averia->RecordCount() > kMaximoFilasSinPregunta) {
        QString respuesta;
        MensajeConfirmacion(tfMantCave::kDemasiadosRegistros, QStringLiteral("NO"), respuesta);
        // Just the exact answer "SI" goes on; an empty or different one counts as a refusal.
        if (respuesta != QLatin1String("SI"))
            return;
    }
    // Switched on only now, after the count, so that the walk below copies the rows
    // AveriaFilterRecord accepts.
    Averia->SetFiltered(true);
    QList<TFila> filas;
    Averia->RecorrerFilas([&] {
        TFila fila;
        fila.reserve(static_cast<int>(std::size(tfMantCave::kColumnasConsultaAverias)));
        int i = 0;
        // The counter and the table advance together: the first entry, NumeroAveria, takes field
        // 0, and the thirteenth, NombreOperarioAsignado, takes field 12.
        for (const auto& c : tfMantCave::kColumnasConsultaAverias)
            fila << tfMantCave::ValorColumnaConsultaAverias(Averia->Fields().at(i++), c.Tipo);
        filas << fila;
        return true;
    });
    // The rows are handed over while the dataset is closed and its controls disabled, and the grid
    // shows them once the closing object enables the controls. A selection without matches opens
    // an empty dataset.
    ClientDataSet1->SetFilas(filas);
    ClientDataSet1->Open();
}

void TfMANTCAVE::AveriaFilterRecord(TDataSet& DataSet, bool& Accept)
{
    // The states are compared as exact texts, case included, with the shared constants, and the
    // check boxes are read for each row.
    const QString estado = DataSet.FieldByName(QStringLiteral("Estado"))->AsString();
    Accept = (Terminados->isChecked() && estado == mantenimiento::kTerminado)
             || (Pendientes->isChecked() && estado == mantenimiento::kPendiente);
}

void TfMANTCAVE::pbAplicarClick(QObject*)
{
    Proteger([this] { ConsultarAverias(); });
}

// The rows are not sorted in memory: a new order runs the whole selection again, ranges checked
// anew, and SentenciaConsulta reads from the buttons which order is on.
void TfMANTCAVE::PorFechaAveriaClick(QObject*)
{
    Proteger([this] { ConsultarAverias(); });
}

void TfMANTCAVE::PorEquipoClick(QObject*)
{
    Proteger([this] { ConsultarAverias(); });
}

void TfMANTCAVE::PorNumeroAveriaClick(QObject*)
{
    Proteger([this] { ConsultarAverias(); });
}

// Unticking the last situation still ticked ends in the warning of ValidarSeleccion, and the
// previous rows stay in the grid although neither box is ticked.
void TfMANTCAVE::PendientesClick(QObject*)
{
    Proteger([this] { ConsultarAverias(); });
}

void TfMANTCAVE::TerminadosClick(QObject*)
{
    Proteger([this] { ConsultarAverias(); });
}

void TfMANTCAVE::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // In the grid the filter items' keys filter before the common key map
    // could take them.
    if (pantallasMantenimiento::AtajoFiltrosRejilla(this, Consulta1, DBGrid1, Key, Shift))
        return;
    TfFormularioConsulta::FormKeyDown(Key, Shift);
}

// ------------------------------------------------------------ equipment range

void TfMANTCAVE::EditDesdeEquipoExit(QObject*)
{
    CopiarDesdeRango();
}

void TfMANTCAVE::pbRangoGruposAnalisisClick(QObject*)
{
    // The equipment's categories; the answer is applied at the next build.
    if (ModuloDatos)
        GruposAnalisisSeleccionados =
            ModuloDatos->SeleccionGruposAnalisis(QStringLiteral("EQUIPO"), GruposAnalisisSeleccionados, QString());
}

// ------------------------------------------------------------ grid

void TfMANTCAVE::DBGrid1DrawColumnCell(QObject*)
{
    // The test makes repeated calls harmless: without it, each new start of the selection would
    // wrap the delegate in another one. setItemDelegate does not delete the delegate it replaces,
    // so that one can go on serving as the base.
    if (!dynamic_cast<tfMantCave::TDelegadoCeldasAverias*>(DBGrid1->itemDelegate()))
        DBGrid1->setItemDelegate(new tfMantCave::TDelegadoCeldasAverias(DBGrid1, DBGrid1->itemDelegate()));
}

void TfMANTCAVE::FiltrarRegistros1Click(QObject*)
{
    Proteger([this] {
        // The filter is written on the rows shown, but applied by running the statement again. If
        // the dialog leaves no active filter nothing is re-read; one already active before it runs
        // the selection again.
        ServiciosBusqueda().FiltrarRegistros(ClientDataSet1);
        if (ClientDataSet1->Filtered() && !ClientDataSet1->Filter().trimmed().isEmpty())
            ConsultarAverias();
    });
}

void TfMANTCAVE::FiltrarRegistrosporValorClick(QObject* Sender)
{
    Proteger([this, Sender] {
        // Sender tells which of the value items was used, and the selection runs again only when a
        // filter was really set.
        if (pantallasMantenimiento::FiltrarRejillaPorValor(Sender, DBGrid1))
            ConsultarAverias();
    });
}

void TfMANTCAVE::CancelarFiltros1Click(QObject*)
{
    // The filter must go before the query, because SentenciaConsulta would otherwise write it into
    // the new statement.
    pantallasMantenimiento::QuitarFiltros(ClientDataSet1);
    Proteger([this] { ConsultarAverias(); });
}

void TfMANTCAVE::RestaurarConfiguracinOriginalRejilla1Click(QObject*)
{
    Proteger([this] {
        if (ModuloDatos)
            ModuloDatos->EliminarConfiguracionGrid(objectName(), DBGrid1);
    });
}

void TfMANTCAVE::pbImprimirClick(QObject*)
{
    // The notices shown, listed under the name the listings know them by.
    Proteger([this] {
        if (ModuloDatos)
            ModuloDatos->ListadoProgramableDataSet(ClientDataSet1, QStringLiteral("C.Averias"), QString());
    });
}

// ------------------------------------------------------------ the notice

void TfMANTCAVE::DBGrid1DblClick(QObject*)
{
    Proteger([this] { AbrirAvisoAveria(); });
}

void TfMANTCAVE::pbAccederA_AvisoAveriaClick(QObject*)
{
    Proteger([this] { AbrirAvisoAveria(); });
}

void TfMANTCAVE::AbrirAvisoAveria()
{
    // Before the first selection, or after one without matches, there is no current row to take a
    // number from, so the double click and the button do nothing.
    if (TModuloDatos::EsTablaVacia(ClientDataSet1))
        return;
    // The notice is passed by its number alone, taken from the dataset's current row. The
    // selection is not run again here afterwards, so the grid keeps the rows it had copied.
    pantallasMantenimiento::AbrirAvisoAveriaNumero(
        ClientDataSet1->FieldByName(QStringLiteral("NumeroAveria"))->AsInteger());
}
