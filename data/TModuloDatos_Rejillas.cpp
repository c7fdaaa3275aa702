// Grid layouts: the columns a user arranged, kept in FILTRO per form and
// grid and put back when the form is made again; snapshots of a grid's
// columns; columns sized to fill a grid, added from a parameter text and
// measured.
#include "data/TModuloDatos.h"

#include "data/ContextoDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/NombresTipos.h"
#include "helpers/Rejillas.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/TCursorEspera.h"
#include "platform/widgets/TDBGrid.h"
#include "platform/widgets/TForm.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <exception>
#include <memory>

using fw::db::TColumnKind;
using fw::ui::TColumn;
using fw::ui::TDBGrid;

namespace moduloDatosRejillas {

// Stands between the parts of one column in a snapshot text, so a caption there may hold commas.
// The layouts kept in FILTRO use a plain comma instead, and LeerColumnas is told which of the two
// to cut at.
const QString Separador = QStringLiteral("$SEPARADOR$");

// Gives nullptr both when the grid has no data source and when the source has no dataset, so
// callers must test the result.
fw::dataset::TDataSet* DataSetRejilla(const TDBGrid& Grid)
{
    return Grid.DataSource() ? Grid.DataSource()->DataSet() : nullptr;
}

// The grid's columns as the user sees them now: its own list (or, when it
// shows every field, one column per visible field), the visible ones in the
// order and widths of the header, the hidden ones where they stood.
QList<TColumn> ColumnasActuales(const TDBGrid& Grid)
{
    QList<TColumn> columnas = Grid.Columns();
    fw::dataset::TDataSet* ds = DataSetRejilla(Grid);
    if (columnas.isEmpty() && ds)
        for (const fw::dataset::TField* campo : ds->Fields())
            if (campo->Visible)
                columnas.append({campo->FieldName(), QString(), -1, true});
    // Places of the columns the view shows, in their model order.
    QList<int> mostradas;
    // mostradas turns a logical section of the header into a place in columnas. Its test has to
    // pick the same columns the view shows, in the same order, or the lookups below would take the
    // wrong column.
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas.at(i).Visible && ds && ds->FindField(columnas.at(i).FieldName))
            mostradas << i;
    const QHeaderView* cabecera = Grid.horizontalHeader();
    // When the counts differ the header cannot be matched to the columns, so the list goes back
    // unmerged, with the widths and order it already had.
    if (mostradas.size() != cabecera->count())
        return columnas;
    QList<TColumn> visibles;
    for (int v = 0; v < cabecera->count(); ++v) {
        // v is the place on screen and logica the section's place in the model; they part as soon
        // as the user drags a column.
        const int logica = cabecera->logicalIndex(v);
        TColumn c = columnas.at(mostradas.at(logica));
        c.Width = Grid.columnWidth(logica);
        visibles << c;
    }
    // Shown columns are dealt out in screen order over the places that shown columns held, while
    // the others keep theirs. With A, B (hidden), C, D and a header reading D, A, C, the result is
    // D, B, A, C.
    QList<TColumn> resultado;
    int siguiente = 0;
    for (int i = 0; i < columnas.size(); ++i)
        resultado << (mostradas.contains(i) ? visibles.at(siguiente++) : columnas.at(i));
    return resultado;
}

// Builds "Font=family|size|color" and then one "|name" for each style that is set. The size is in
// points for the layout kept in FILTRO and in pixels for a snapshot.
QString LineaFuente(const TDBGrid& Grid, bool EnPixeles)
{
    const QFont fuente = Grid.font();
    QString color;
    NombreColor(Grid.palette().color(QPalette::Text), color);
    // Pixel sizes are written as negative numbers, so 13 pixels gives -13, which tells them apart
    // from point sizes. QFontInfo is asked because it knows the pixel size even of a font that was
    // set in points.
    const int tamano = EnPixeles ? -QFontInfo(fuente).pixelSize() : qRound(fuente.pointSizeF());
    QString linea = QStringLiteral("Font=") + fuente.family() + QLatin1Char('|') + QString::number(tamano)
                    + QLatin1Char('|') + color;
    const TEstilosFuente estilos = EstilosDeFuente(fuente);
    // The fixed order of this list makes the same font give the same text.
    for (TEstiloFuente e :
         {TEstiloFuente::fsBold, TEstiloFuente::fsItalic, TEstiloFuente::fsUnderline, TEstiloFuente::fsStrikeout})
        if (estilos & EstiloEnConjunto(e)) {
            QString nombre;
            NombreEstiloFuente(EstiloEnConjunto(e), nombre);
            linea += QLatin1Char('|') + nombre;
        }
    return linea;
}

// A column without its own caption takes the field's display label, so the written text holds the
// caption the label gave at that moment.
QString TituloColumna(const TColumn& C, const fw::dataset::TDataSet* Ds)
{
    if (!C.Title.isEmpty() || !Ds)
        return C.Title;
    const fw::dataset::TField* campo = Ds->FindField(C.FieldName);
    return campo ? campo->DisplayLabel : C.Title;
}

// Campo must not be null; callers look the field up and test it first, or have already dropped the
// columns that lack one.
bool EsNumerico(const fw::dataset::TField* Campo)
{
    return fw::db::EsTipoNumerico(Campo->DataType());
}

// One column of a stored or snapshot line.
struct TColumnaGuardada {
    QString Campo;
    // Also the width LeerColumnas falls back on when the text holds no valid number.
    int Ancho = 50;
    QString Titulo;
    QString Formato;
    bool Visible = true;
    // Tells whether the line said anything about visibility. Without it Visible is just a default,
    // and AplicarColumnas goes by the design column instead.
    bool ConVisibilidad = false;
};

// The items of the "Campos" line: the text after the first "=" (up to a
// second one), cut at "|", each item at SeparadorCampos, to the first empty item.
QList<TColumnaGuardada> LeerColumnas(const QString& Linea, const QString& SeparadorCampos)
{
    QList<TColumnaGuardada> r;
    const QString datos = Linea.section(QLatin1Char('='), 1, 1);
    for (const QString& item : datos.split(QLatin1Char('|'))) {
        // The writers close each column with "|", so the split leaves an empty last item; stopping
        // there keeps it from becoming a column without a field.
        if (item.isEmpty())
            break;
        // "NOMBRE,120,Cliente" gives three parts: field NOMBRE, width 120, caption Cliente. A
        // snapshot item gives six, the last one empty because a separator also follows the
        // visibility. Parts that are absent read as empty text through value().
        const QStringList p = item.split(SeparadorCampos);
        TColumnaGuardada c;
        c.Campo = p.value(0);
        bool ok = false;
        const int ancho = p.value(1).trimmed().toInt(&ok);
        c.Ancho = ok ? ancho : 50;
        c.Titulo = p.value(2);
        c.Formato = p.value(3);
        // A fifth part exists in snapshots but not in the three-part lines that
        // GuardarConfiguracionGrid writes.
        c.ConVisibilidad = p.size() > 4;
        // When the part is there, any text other than exactly "Visible" hides the column.
        c.Visible = !c.ConVisibilidad || p.value(4) == QLatin1String("Visible");
        r << c;
    }
    return r;
}

QString AvisoCampoCambiado(const QString& Campo)
{
    return QStringLiteral("El nombre del campo ") + Campo
           + QStringLiteral(" ha cambiado, se recomienda Restaurar la Configuración Original de la Rejilla");
}

// Rebuilds the grid's columns from a stored line; with Disenio the design
// columns not named there are appended after them.
void AplicarColumnas(TDBGrid& Grid, const QList<TColumnaGuardada>& Guardadas, bool Disenio)
{
    fw::dataset::TDataSet* ds = DataSetRejilla(Grid);
    // Taken before anything changes, since these columns supply both the borrowed properties and
    // the ones appended at the end.
    const QList<TColumn> diseno = ColumnasActuales(Grid);
    // Keyed in upper case so that a stored name finds its design column whatever the case. If two
    // columns show the same field, the later one is the one kept here.
    QMap<QString, TColumn> porCampo;
    for (const TColumn& c : diseno)
        porCampo.insert(c.FieldName.toUpper(), c);
    QList<TColumn> nuevas;
    QStringList nombradas;
    for (const TColumnaGuardada& g : Guardadas) {
        // A stored column whose field is gone from the dataset is reported and dropped, and the
        // rest are still applied. Without a dataset this happens to all of them.
        if (!ds || !ds->FindField(g.Campo)) {
            MensajeAviso(AvisoCampoCambiado(g.Campo));
            continue;
        }
        // The design column lends what the line does not hold: its pick
        // list, its button, its alignment and whether it may be edited.
        TColumn c = porCampo.value(g.Campo.toUpper(), TColumn{});
        c.FieldName = g.Campo;
        c.Title = g.Titulo;
        c.Width = g.Ancho;
        c.Index = -1; // the line's order is the order
        // A caption ending in "..." promises the button; a design button is kept.
        if (g.Titulo.contains(QLatin1String("...")))
            c.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
        // Snapshot lines carry visibility and format. The format is written to the dataset's
        // field, not to the column, and an empty one leaves the field's format as it was.
        if (g.ConVisibilidad) {
            c.Visible = g.Visible;
            fw::dataset::TField* campo = ds->FindField(g.Campo);
            if (!g.Formato.isEmpty() && EsNumerico(campo))
                campo->DisplayFormat = g.Formato;
        } else {
            // The line says nothing of visibility, so a column hidden in the design stays hidden;
            // a field with no design column is shown.
            c.Visible = !porCampo.contains(g.Campo.toUpper()) || porCampo.value(g.Campo.toUpper()).Visible;
        }
        nuevas << c;
        // Noted in upper case so that the design pass below does not add the column a second time.
        nombradas << g.Campo.toUpper();
    }
    if (Disenio)
        for (const TColumn& c : diseno) {
            if (nombradas.contains(c.FieldName.toUpper()))
                continue;
            if (!ds || !ds->FindField(c.FieldName)) {
                MensajeAviso(AvisoCampoCambiado(c.FieldName));
                continue;
            }
            // A copy is needed because diseno is const; the index is reset for the same reason as
            // above, as the place in nuevas decides the order.
            TColumn anadida = c;
            anadida.Index = -1;
            if (anadida.Title.contains(QLatin1String("...")))
                anadida.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
            nuevas << anadida;
        }
    // The widths are the user's own from now on.
    Grid.DisposicionUsuario = true;
    Grid.SetColumns(nuevas);
}

// A fresh FILTRO table of the company database, open on its primary key
// (created when missing); nullptr when it cannot be opened.
std::unique_ptr<TZRBTable> AbrirFiltro(TModuloDatos& Modulo)
{
    TContextoDatos* servicios = ContextoDatos();
    // Without services or an open company there is no message here; the caller decides what a
    // nullptr means.
    if (!servicios || !servicios->Database())
        return nullptr;
    // The unique_ptr destroys the table on every way out, so callers need not close or free it
    // themselves.
    auto t = std::make_unique<TZRBTable>(&Modulo);
    try {
        t->SetConnection(servicios->Database());
        t->SetTableName(Modulo.NombreTablaReal(QStringLiteral("FILTRO")));
        if (Modulo.AbrirEIniciarTablaOK(t.get()))
            return t;
    } catch (const std::exception& e) {
        // The error is shown here, and callers then see the same nullptr as for a table that did
        // not open.
        fw::ui::MostrarExcepcion(e);
    }
    return nullptr;
}

// Form name, dot, grid name, as in "FormClientes.Rejilla". It is the row's key in FILTRO and also
// the text looked for in the list of changed grids, so it must stay equal to the one
// GuardarRejillaCambiada composes.
QString ClaveRejilla(const QString& NombreForm, const TDBGrid& Grid)
{
    return NombreForm + QLatin1Char('.') + Grid.objectName();
}

// The list of changed grids is read or changed under its busy mark, with
// the hourglass meanwhile.
class TListaOcupada {
public:
    // The mark goes up here and comes down in the destructor, so it is also cleared on an early
    // return or an exception. Two of these must not be nested on one mark: the inner one would
    // clear it while the outer still works.
    explicit TListaOcupada(bool& Marca) : marca_(Marca) { marca_ = true; }
    ~TListaOcupada() { marca_ = false; }
    TListaOcupada(const TListaOcupada&) = delete;
    TListaOcupada& operator=(const TListaOcupada&) = delete;

private:
    // A reference to the module's own flag, which has to outlive this object.
    bool& marca_;
    const fw::ui::TCursorEspera cursor_;
};

} // namespace moduloDatosRejillas

// Makes the header movable, hooks it so that later moves are noted, and puts back the kept layout
// if there is one. A failure leaves a warning and does not stop the caller, and the closing notice
// to PuertaPantallas is sent either way.
void TModuloDatos::AplicarConfiguracionGrid(const QString& NombreForm, TDBGrid* ElGrid)
{
    if (!ElGrid)
        return;
    try {
        std::unique_ptr<TZRBTable> filtro = moduloDatosRejillas::AbrirFiltro(*this);
        // Leaving the try here skips the rest of the set-up too, so the header is neither made
        // movable nor hooked when FILTRO is not available.
        if (!filtro)
            throw fw::dataset::EAbort();
        ElGrid->horizontalHeader()->setSectionsMovable(true);
        // Hooked once per grid, however often its layout is applied.
        const char* enganche = "GuardarRejillaCambiadaEnganchado";
        // Qt cannot detect a repeated connection to a lambda, so the grid itself carries the mark
        // as a dynamic property.
        if (!ElGrid->property(enganche).toBool()) {
            // The connection's context is the module, which may outlive the grid; the QPointer
            // turns null when the grid is destroyed and the lambda then does nothing.
            const QPointer<TDBGrid> rejilla(ElGrid);
            connect(ElGrid->horizontalHeader(), &QHeaderView::sectionMoved, this,
                    [this, rejilla](int, int Desde, int Hasta) {
                        if (rejilla)
                            GuardarRejillaCambiada(rejilla, Desde, Hasta);
                    });
            ElGrid->setProperty(enganche, true);
        }
        // The two values are those GuardarConfiguracionGrid writes to NombreTabla and Descripcion,
        // in that order. Finding no row is normal and leaves the design columns in place.
        if (filtro->FindKey({moduloDatosRejillas::ClaveRejilla(NombreForm, *ElGrid), QString(QLatin1String(""))})) {
            const QStringList lineas = filtro->FieldByName(QStringLiteral("Filtro"))
                                           ->AsString()
                                           .split(QRegularExpression(QStringLiteral("\r?\n")));
            // Only the "Campos" line acts on the grid. Passing true keeps columns added to the
            // design after the layout was saved, placed after the user's.
            for (const QString& linea : lineas)
                if (linea.section(QLatin1Char('='), 0, 0) == QLatin1String("Campos"))
                    moduloDatosRejillas::AplicarColumnas(
                        *ElGrid, moduloDatosRejillas::LeerColumnas(linea, QStringLiteral(",")), true);
        }
    } catch (const std::exception&) {
        MensajeAviso(QStringLiteral("¡Imposible restablecer la configuración de la rejilla!"));
    }
    // The grid's owner is its form, whatever page or panel holds the grid.
    QObject* propietario = fw::ui::TForm::FormularioDe(ElGrid);
    PuertaPantallas().TrasAplicarConfiguracionGrid(propietario ? propietario : ElGrid->parent());
}

// Notes that the user moved a column; nothing is saved until GuardarConfiguracionGrid finds the
// key in the list. The section numbers are not needed, as the full order is read from the header
// at that time.
void TModuloDatos::GuardarRejillaCambiada(QObject* Sender, int, int)
{
    auto* rejilla = qobject_cast<TDBGrid*>(Sender);
    if (!rejilla)
        return;
    const QString clave =
        (rejilla->parent() ? rejilla->parent()->objectName() : QString()) + QLatin1Char('.') + rejilla->objectName();
    moduloDatosRejillas::TListaOcupada ocupada(HayQueEsperarALaListaRejillasCambiadas);
    // However many moves there are, the grid is listed once.
    if (!ListaRejillasCambiadas.contains(clave))
        ListaRejillasCambiadas << clave;
}

// Returns whether the grid was listed, so the caller tests and clears the mark in one step.
bool TModuloDatos::QuitarRejillaCambiada(const QString& Clave)
{
    moduloDatosRejillas::TListaOcupada ocupada(HayQueEsperarALaListaRejillasCambiadas);
    return ListaRejillasCambiadas.removeAll(Clave) > 0;
}

// Asks and saves only for a grid marked as changed, replacing its row in FILTRO or adding one.
void TModuloDatos::GuardarConfiguracionGrid(const QString& NombreForm, TDBGrid* ElGrid)
{
    if (!ElGrid)
        return;
    const QString clave = moduloDatosRejillas::ClaveRejilla(NombreForm, *ElGrid);
    // The mark is spent before the question, so after a "NO" the user is not asked again until
    // another column is moved.
    if (!QuitarRejillaCambiada(clave))
        return;
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("La Configuración de la Rejilla ha Cambiado. ¿Desea guardarla?"),
                        QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return;
    std::unique_ptr<TZRBTable> filtro = moduloDatosRejillas::AbrirFiltro(*this);
    if (!filtro)
        fw::dataset::Abort();

    const fw::dataset::TDataSet* ds = moduloDatosRejillas::DataSetRejilla(*ElGrid);
    // Gives text such as "Campos=CODIGO,80,Código|NOMBRE,200,Nombre|". Hidden columns are written
    // as well, without saying they are hidden; a negative width means none was set and is written
    // as 50.
    QString campos = QStringLiteral("Campos=");
    for (const TColumn& c : moduloDatosRejillas::ColumnasActuales(*ElGrid))
        campos += c.FieldName + QLatin1Char(',') + QString::number(c.Width < 0 ? 50 : c.Width) + QLatin1Char(',')
                  + moduloDatosRejillas::TituloColumna(c, ds) + QLatin1Char('|');
    const QString texto = moduloDatosRejillas::LineaFuente(*ElGrid, false) + QStringLiteral("\r\n") + campos;
    try {
        // Looking the row up first keeps one row per grid: an existing one is edited, and the key
        // fields are filled in just for a new one.
        if (filtro->FindKey({clave, QString(QLatin1String(""))})) {
            filtro->Edit();
        } else {
            filtro->Append();
            filtro->FieldByName(QStringLiteral("NombreTabla"))->SetValue(clave);
            filtro->FieldByName(QStringLiteral("Descripcion"))->SetValue(QString(QLatin1String("")));
        }
        filtro->FieldByName(QStringLiteral("Filtro"))->SetValue(texto);
        filtro->Post();
    } catch (const std::exception&) {
        MensajeAviso(QStringLiteral("No ha sido posible guardar la configuración de la Rejilla"));
        fw::dataset::CancelarTrasFallo(filtro.get());
    }
}

// Deletes the kept row, so the next time the form is made the design layout applies. The grid on
// screen is not touched, which is what the message tells the user.
void TModuloDatos::EliminarConfiguracionGrid(const QString& NombreForm, TDBGrid* ElGrid)
{
    if (!ElGrid)
        return;
    MensajeInformacion(
        QStringLiteral("La Configuración de la Rejilla estará disponible la próxima vez que ejecute la consulta"));
    std::unique_ptr<TZRBTable> filtro = moduloDatosRejillas::AbrirFiltro(*this);
    if (!filtro)
        fw::dataset::Abort();
    try {
        // With no kept layout there is nothing to delete, and that is not an error.
        if (filtro->FindKey({moduloDatosRejillas::ClaveRejilla(NombreForm, *ElGrid), QString(QLatin1String(""))}))
            filtro->Delete();
    } catch (const std::exception&) {
        MensajeAviso(QStringLiteral("No ha sido posible restaurar la configuración de la Rejilla"));
    }
}

// Makes a snapshot text that SetConfiguracionGrid can read back, without touching FILTRO. Unlike
// the kept layout it also holds number formats and visibility. A null grid gives an empty text.
QString TModuloDatos::GetConfiguracionGrid(TDBGrid* ElGrid)
{
    if (!ElGrid)
        return QString();
    const fw::dataset::TDataSet* ds = moduloDatosRejillas::DataSetRejilla(*ElGrid);
    QString campos = QStringLiteral("Campos=");
    for (const TColumn& c : moduloDatosRejillas::ColumnasActuales(*ElGrid)) {
        const fw::dataset::TField* campo = ds ? ds->FindField(c.FieldName) : nullptr;
        // Non-numeric fields get an empty format, which AplicarColumnas ignores on the way back.
        const QString formato = campo && moduloDatosRejillas::EsNumerico(campo) ? campo->DisplayFormat : QString();
        campos += c.FieldName + moduloDatosRejillas::Separador + QString::number(c.Width < 0 ? 50 : c.Width)
                  + moduloDatosRejillas::Separador + moduloDatosRejillas::TituloColumna(c, ds)
                  + moduloDatosRejillas::Separador + formato + moduloDatosRejillas::Separador
                  + (c.Visible ? QStringLiteral("Visible") : QStringLiteral("NoVisible"))
                  + moduloDatosRejillas::Separador + QLatin1Char('|');
    }
    return moduloDatosRejillas::LineaFuente(*ElGrid, true) + QStringLiteral("\r\n") + campos;
}

// Puts back a snapshot. With false, design columns the snapshot does not name are left out, so the
// grid ends with just the snapshot's columns; a text without a "Campos" line changes nothing.
void TModuloDatos::SetConfiguracionGrid(TDBGrid* ElGrid, const QString& ConfiguracionGrid)
{
    if (!ElGrid)
        return;
    for (const QString& linea : ConfiguracionGrid.split(QRegularExpression(QStringLiteral("\r?\n"))))
        if (linea.section(QLatin1Char('='), 0, 0) == QLatin1String("Campos"))
            moduloDatosRejillas::AplicarColumnas(
                *ElGrid, moduloDatosRejillas::LeerColumnas(linea, moduloDatosRejillas::Separador), false);
}

// Shares the viewport's width among the visible columns in proportion to AnchoCampo of their
// fields. Columns before the index given as "ColumnaInicial:" in Opciones keep their width.
void TModuloDatos::RedimensionarDBGrid(TDBGrid* DBGrid, const QString& Opciones)
{
    if (!DBGrid)
        return;
    fw::dataset::TDataSet* ds = moduloDatosRejillas::DataSetRejilla(*DBGrid);
    QList<TColumn> columnas = moduloDatosRejillas::ColumnasActuales(*DBGrid);
    if (columnas.isEmpty() || !ds)
        return;
    // The client width already leaves the row header and the scroll bar out.
    const int disponible = DBGrid->viewport()->width();
    int inicial = 0;
    const int marca = Opciones.indexOf(QLatin1String("ColumnaInicial:"));
    if (marca >= 0) {
        QString numero;
        // 15 is the length of "ColumnaInicial:". Digits are read up to the first other character,
        // so "ColumnaInicial:2;" gives 2, and no digits give 0, which scales all visible columns.
        for (const QChar ch : Opciones.mid(marca + 15))
            if (ch.isDigit())
                numero += ch;
            else
                break;
        inicial = numero.toInt();
    }
    // pesos is the divisor and includes the widths of the fixed columns; total counts the pixels
    // already given out.
    long long pesos = 0;
    long long total = 0;
    QList<int> pesoColumna;
    for (int i = 0; i < columnas.size(); ++i) {
        // Hidden columns get a zero as well, so that pesoColumna and columnas share the same
        // index.
        pesoColumna << 0;
        if (!columnas.at(i).Visible)
            continue;
        const fw::dataset::TField* campo = ds->FindField(columnas.at(i).FieldName);
        if (!campo)
            return; // a column without its field: the grid stays as it is
        if (i < inicial) {
            pesos += columnas.at(i).Width;
            total += columnas.at(i).Width;
        } else {
            pesoColumna[i] = AnchoCampo(campo);
            pesos += pesoColumna.at(i);
        }
    }
    // Avoids dividing by zero when the visible columns add up to nothing.
    if (pesos == 0)
        return;
    int ultima = 0;
    for (int i = 0; i < columnas.size(); ++i) {
        if (!columnas.at(i).Visible)
            continue;
        ultima = i;
        if (i < inicial)
            continue;
        // Halves go to the even number, as the rounding of the grid's tools does.
        const int ancho = static_cast<int>(std::nearbyint(double(pesoColumna.at(i)) * disponible / double(pesos)));
        columnas[i].Width = ancho;
        // Each scaled column counts for one pixel more than its width.
        total += ancho + 1;
    }
    // The last visible column takes what is left. With 600 available, a fixed column of 100 and
    // weights 200 and 100, pesos is 400 and the widths come to 300 and 150; total is 100 + 301 +
    // 151 = 552, so the last one grows by 47 to 197.
    columnas[ultima].Width += static_cast<int>(disponible - total) - 1;
    DBGrid->SetColumns(columnas);
}

// Adds one column per line of the form "caption,field,width" after those the grid has now, whose
// order and widths are kept.
void TModuloDatos::AgregarColumnasDBGrid(const QString& ParametrosColumnas, TDBGrid* DBGrid)
{
    if (!DBGrid)
        return;
    QList<TColumn> columnas = moduloDatosRejillas::ColumnasActuales(*DBGrid);
    for (const QString& linea :
         ParametrosColumnas.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts)) {
        const QStringList p = linea.split(QLatin1Char(','));
        TColumn c;
        c.Title = GetMsgIdioma(p.value(0));
        c.FieldName = p.value(1).trimmed();
        bool ok = false;
        const int ancho = p.value(2).trimmed().toInt(&ok);
        // Without a valid number the column keeps the default width of TColumn.
        if (ok)
            c.Width = ancho;
        columnas << c;
    }
    // A field the user may not see keeps its column hidden, whichever line
    // or design brought it.
    for (TColumn& c : columnas)
        if (!c.FieldName.isEmpty() && EsCampoNoVisibleUsuarioActual(c.FieldName))
            c.Visible = false;
    DBGrid->SetColumns(columnas);
}

// A null grid measures 0; otherwise AnchoColumnasDBGrid does the measuring.
int TModuloDatos::GeTZRBDBGridColumnsSize(TDBGrid* DBGrid)
{
    return DBGrid ? AnchoColumnasDBGrid(DBGrid) : 0;
}
