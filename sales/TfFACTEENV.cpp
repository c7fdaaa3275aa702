// The packages of a delivery note and its lines, before its labels.
#include "sales/TfFACTEENV.h"

#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/format/Regional.h"
#include "platform/widgets/FiltroEventos.h"
#include "sales/TfFACTALBA.h"
#include "sales/TfFACTLEEN.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tfFactEenv {

// Shows one delivery note with its lines and lets the user set the packages, per line or for the
// whole note. CargarAlbaran moves Albaran to the number typed, LAlbaran follows it as its detail,
// and then the header and the totals are filled. Posting a line adds up the lines again and writes
// the sum into the note through GrabarBultosAlbaran, which also takes a total typed by hand. A
// note with a value in IdEnvio keeps its packages: both the line's post and the change of total
// are refused.
const QString kAlbaranNoGrabadoEnv = QStringLiteral("¡ No se ha grabado el albarán !");

// A null field gives an empty text, not a zero. EditNumeroBultosExit compares the box with this
// same text to see whether the user changed it, so both must use the same template.
QString NumeroCabeceraEnv(const fw::dataset::TField* Campo)
{
    return Campo->IsNull() ? QString() : fw::FormatearConPlantilla(Campo->AsFloat(), QStringLiteral("#,###.##"));
}

} // namespace tfFactEenv

using namespace tfFactEenv;

TfFACTEENV::TfFACTEENV(QWidget* Parent) : fw::ui::TForm(Parent)
{
    setObjectName(QStringLiteral("fFACTEENV"));
    SetCaption(Titulo());
    // Makes a table and its data source as a pair, the source handed back through Fuente. The
    // table is left closed; the form's tables are opened further down.
    const auto tabla = [this](const char* Nombre, const char* Tabla, TZRBDataSource*& Fuente,
                              const char* NombreFuente) {
        auto* t = new TZRBTable(this);
        t->setObjectName(QLatin1String(Nombre));
        t->SetDatabaseName(QStringLiteral("ZRBPDX"));
        t->SetTableName(QLatin1String(Tabla));
        Fuente = new TZRBDataSource(this);
        Fuente->setObjectName(QLatin1String(NombreFuente));
        Fuente->SetDataSet(t);
        return t;
    };
    Albaran = tabla("Albaran", "ALBARAN", DSAlbaran, "DSAlbaran");
    LAlbaran = tabla("LAlbaran", "LALBARAN", DSLAlbaran, "DSLAlbaran");
    // Only the linking field is set here. The master source is added after the tables have been
    // opened, and then only if Albaran is active.
    LAlbaran->SetMasterFields(QStringLiteral("NumeroAlbaran"));
    // Lets typing in the grid put a line into edit by itself, since the form has no edit button.
    DSLAlbaran->AutoEdit = true;

    auto* raiz = new QVBoxLayout(this);
    auto* cabecera = new QGridLayout();
    int columna = 0;
    // Each call takes the next column, with its title in row 0 and its box in row 1. The buttons
    // take a column from the same counter, so the order of these statements is the order from left
    // to right.
    const auto edit = [&](const char* Nombre, const QString& Titulo, int Ancho, bool SoloLectura) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(Nombre));
        e->setReadOnly(SoloLectura);
        e->setMaximumWidth(Ancho);
        cabecera->addWidget(new QLabel(Titulo, this), 0, columna);
        cabecera->addWidget(e, 1, columna++);
        return e;
    };
    EditNumeroAlbaran = edit("EditNumeroAlbaran", QStringLiteral("Nº Albarán"), 100, false);
    pbAplicar = new QPushButton(QStringLiteral("&Aplicar"), this);
    pbAplicar->setObjectName(QStringLiteral("pbAplicar"));
    pbAplicar->setToolTip(QStringLiteral("Aplicar el rango seleccionado"));
    ConectarBoton(pbAplicar, QStringLiteral("pbAplicarClick"));
    cabecera->addWidget(pbAplicar, 1, columna++);
    EditFecha = edit("EditFecha", QStringLiteral("Fecha"), 100, true);
    EditSuPedido = edit("EditSuPedido", QStringLiteral("Su Pedido"), 160, true);
    EditCodigoCliente = edit("EditCodigoCliente", QStringLiteral("Cliente"), 70, true);
    EditNombre = edit("EditNombre", QString(), 240, true);
    EditTipoEmbalaje = edit("EditTipoEmbalaje", QStringLiteral("T.Embalaje"), 140, true);
    EditPesoNeto = edit("EditPesoNeto", QStringLiteral("P.Neto"), 90, true);
    EditPesoBruto = edit("EditPesoBruto", QStringLiteral("P.Bruto"), 90, true);
    EditNumeroBultos = edit("EditNumeroBultos", QStringLiteral("Nº Bultos"), 90, false);
    // The total has no save button: leaving the box is what stores it.
    fw::ui::AlEvento(EditNumeroBultos, QEvent::FocusOut, [this] { EditNumeroBultosExit(EditNumeroBultos); });
    pbImprimir_Etiquetas = new QPushButton(QStringLiteral("&Etiquetas"), this);
    pbImprimir_Etiquetas->setObjectName(QStringLiteral("pbImprimir_Etiquetas"));
    pbImprimir_Etiquetas->setToolTip(QStringLiteral("Listar las etiquetas"));
    ConectarBoton(pbImprimir_Etiquetas, QStringLiteral("pbImprimir_EtiquetasClick"));
    cabecera->addWidget(pbImprimir_Etiquetas, 1, columna++);
    raiz->addLayout(cabecera);

    DBGrid1 = new TZRBDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DSLAlbaran);
    // Columns are read-only unless told otherwise; NumeroBultos is the one that passes false, so
    // it is the one the user can change.
    const auto col = [](const char* Campo, const QString& Titulo, int Ancho, bool SoloLectura = true) {
        fw::ui::TColumn c;
        c.FieldName = QLatin1String(Campo);
        c.Title = Titulo;
        c.Width = Ancho;
        c.ReadOnly = SoloLectura;
        return c;
    };
    DBGrid1->SetColumns(
        {col("Linea", QStringLiteral("Lin"), 40), col("CodigoAlmacenSalida", QStringLiteral("AS"), 40),
         col("CodigoArticulo", QStringLiteral("Artículo"), 120), col("Descripcion", QStringLiteral("Descripción"), 300),
         col("Cantidad", QStringLiteral("Cantidad"), 80), col("NumeroBultos", QStringLiteral("Nº Bultos"), 80, false)});
    raiz->addWidget(DBGrid1, 1);

    auto* pie = new QHBoxLayout();
    pie->addWidget(new QLabel(QStringLiteral("Totales......................"), this));
    const auto panel = [&](const char* Nombre) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(Nombre));
        l->setFrameShape(QFrame::Panel);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(90);
        pie->addWidget(l);
        return l;
    };
    EditTotalCantidad = panel("EditTotalCantidad");
    EditTotalBultos = panel("EditTotalBultos");
    pie->addStretch(1);
    pbSalir = new QPushButton(QStringLiteral("&Salir"), this);
    pbSalir->setObjectName(QStringLiteral("pbSalir"));
    pbSalir->setToolTip(QStringLiteral("Salir"));
    ConectarBoton(pbSalir, QStringLiteral("pbSalirClick"));
    pie->addWidget(pbSalir);
    raiz->addLayout(pie);
    resize(900, 480);

    TfGENEINIC::AsignarTecladoEstandar(*this);
    // Without the service object the tables are not opened here. The methods below therefore test
    // Active before they use them.
    if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
        servicios->AbrirTablasForm(this);
    if (Albaran->Active())
        LAlbaran->SetMasterSource(DSAlbaran);
    // Lines are neither added nor removed here, silently.
    LAlbaran->BeforeInsert = [](fw::dataset::TDataSet&) { fw::dataset::Abort(); };
    LAlbaran->BeforeDelete = [](fw::dataset::TDataSet&) { fw::dataset::Abort(); };
    // Runs once a line is stored, so the sum already includes its new packages.
    LAlbaran->AfterPost = [this](fw::dataset::TDataSet&) { LAlbaranAfterPost(); };
    // The packages of a note with a carrier shipment stay as shipped.
    LAlbaran->BeforePost = [this](fw::dataset::TDataSet&) {
        // A blank IdEnvio means no shipment and the line is posted. Otherwise Abort stops the
        // post, so AfterPost does not run and the note's total is not touched.
        if (Albaran->FieldByName(QStringLiteral("IdEnvio"))->AsString().trimmed().isEmpty())
            return;
        MensajeAviso(QString::fromUtf8(textosAlbaran::kBultosConEnvio));
        fw::dataset::Abort();
    };
    // The opening program may leave a note number as the first value. "1520" fills the box with
    // 1520; a missing, zero or non-numeric value gives 0 and leaves the box empty.
    const QStringList p = TomarValoresInicialesPrograma(QStringLiteral("TfFACTEENV"));
    if (p.value(0).trimmed().toInt() != 0)
        EditNumeroAlbaran->setText(QString::number(p.value(0).trimmed().toInt()));
    pbImprimir_Etiquetas->setFocus();
    // Also called with an empty box, which reads as note 0: unless such a note exists, the header
    // stays blank and the grid disabled.
    CargarAlbaran();
}

TfFACTEENV::~TfFACTEENV() = default;

// Just asks for a repaint; coming back to the form does not read the note again.
void TfFACTEENV::FormActivate(QObject*)
{
    update();
}

void TfFACTEENV::BuscarDatosDBEdit(QObject*) { }

void TfFACTEENV::pbSalirClick(QObject*)
{
    Cerrar();
}

bool TfFACTEENV::ValidarNumeroAlbaran()
{
    return ValidarEntero(EditNumeroAlbaran->text().trimmed(), QStringLiteral("Nº Albarán"));
}

// A number that is not valid leaves the note on screen as it was, after the validator's warning.
void TfFACTEENV::pbAplicarClick(QObject*)
{
    if (ValidarNumeroAlbaran())
        CargarAlbaran();
}

void TfFACTEENV::CargarAlbaran()
{
    if (!Albaran->Active())
        return;
    try {
        // Any range still set on the table is lifted first, since Locate would otherwise look only
        // inside it.
        Albaran->CancelRange();
        // The result is not tested here: MostrarCabecera finds out whether the note was reached by
        // comparing its number with the one typed.
        Albaran->Locate(QStringLiteral("NumeroAlbaran"), EditNumeroAlbaran->text().trimmed().toInt());
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("a note that cannot be reached leaves the one shown");
    }
    // Runs after a tolerated failure too, so the header, the totals and the grid always reflect
    // where the table really stands.
    MostrarCabecera();
    CalcularTotales();
    LAlbaran->First();
}

void TfFACTEENV::MostrarCabecera()
{
    // The record counts as found only if its number is the one typed. With 1520 typed and the
    // table still on 1499, the boxes are blanked and the data of 1499 is not passed off as that of
    // 1520.
    const bool hay = Albaran->Active() && !Albaran->IsEmpty()
                     && Albaran->FieldByName(QStringLiteral("NumeroAlbaran"))->AsInteger()
                            == EditNumeroAlbaran->text().trimmed().toInt();
    const auto texto = [&](const char* Campo) {
        return hay ? Albaran->FieldByName(QLatin1String(Campo))->AsString() : QString();
    };
    const auto numero = [&](const char* Campo) {
        return hay ? NumeroCabeceraEnv(Albaran->FieldByName(QLatin1String(Campo))) : QString();
    };
    EditFecha->setText(hay ? fw::FechaRegional(Albaran->FieldByName(QStringLiteral("Fecha"))->AsDateTime().date())
                           : QString());
    EditSuPedido->setText(texto("SuPedido"));
    EditCodigoCliente->setText(texto("CodigoCliente"));
    EditNombre->setText(texto("Nombre"));
    EditTipoEmbalaje->setText(texto("TipoEmbalaje"));
    EditPesoNeto->setText(numero("PesoNeto"));
    EditPesoBruto->setText(numero("PesoBruto"));
    EditNumeroBultos->setText(numero("NumeroBultos"));
    // With no matching note the grid is disabled, so that lines of another note cannot be changed
    // under the number typed.
    DBGrid1->setEnabled(hay);
}

// Adds up the lines of the current note and leaves the packages in fTotalBultos for
// LAlbaranAfterPost. A closed or empty table gives totals of 0.
void TfFACTEENV::CalcularTotales()
{
    long double cantidad = 0, bultos = 0;
    if (LAlbaran->Active() && !LAlbaran->IsEmpty()) {
        // The walk moves the table's own cursor, so the place is marked first. The controls are
        // off meanwhile, and the place is restored before they come back, so the grid does not
        // scroll along or lose the user's line.
        const fw::dataset::TBookmark marca = LAlbaran->GetBookmark();
        LAlbaran->DisableControls();
        for (LAlbaran->First(); !LAlbaran->Eof(); LAlbaran->Next()) {
            cantidad += LAlbaran->FieldByName(QStringLiteral("Cantidad"))->AsFloat();
            bultos += LAlbaran->FieldByName(QStringLiteral("NumeroBultos"))->AsFloat();
        }
        LAlbaran->GotoBookmark(marca);
        LAlbaran->EnableControls();
    }
    // Template 1 is preferred, and template 0 serves when that one is empty.
    QString plantilla = PlantillaNumerica(1);
    if (plantilla.isEmpty())
        plantilla = PlantillaNumerica(0);
    EditTotalCantidad->setText(fw::FormatearConPlantilla(cantidad, plantilla) + u' ');
    EditTotalBultos->setText(fw::FormatearConPlantilla(bultos, plantilla) + u' ');
    // Keeps the sum itself, not the formatted text, so the rounding of the template does not reach
    // the note.
    fTotalBultos = static_cast<double>(bultos);
}

// Writes the note's package total, for both the sum of the lines and a number typed by hand. False
// means it was not stored; when there was a note to write to, the user has been warned and the
// header shows the stored values again.
bool TfFACTEENV::GrabarBultosAlbaran(double Bultos)
{
    if (!Albaran->Active() || Albaran->IsEmpty())
        return false;
    fw::dataset::TField* bultos = Albaran->FieldByName(QStringLiteral("NumeroBultos"));
    // With a shipment, just a different number is refused. A note that holds 12 and is given 12
    // again goes on without a warning.
    if (!Albaran->FieldByName(QStringLiteral("IdEnvio"))->AsString().trimmed().isEmpty()
        && static_cast<double>(bultos->AsFloat()) != Bultos) {
        // The carrier's shipment was made with the packages it has.
        MensajeAviso(QString::fromUtf8(textosAlbaran::kBultosConEnvio));
        // Reads the note again before showing it, so the box goes back to the stored number in
        // place of the refused one.
        Albaran->Refresh();
        MostrarCabecera();
        return false;
    }
    try {
        Albaran->Edit();
        bultos->SetAsFloat(Bultos);
        Albaran->Post();
    } catch (const std::exception&) {
        // A post that fails leaves the record in edit, and the refused number would stay pending.
        // If Edit itself failed the table is still browsing and there is nothing to cancel.
        if (Albaran->State() != fw::dataset::TDataSetState::dsBrowse)
            Albaran->Cancel();
        MensajeAviso(kAlbaranNoGrabadoEnv);
        MostrarCabecera();
        return false;
    }
    // Shows the stored number through the template again, so the next exit from the box finds
    // equal texts and writes nothing.
    MostrarCabecera();
    return true;
}

void TfFACTEENV::LAlbaranAfterPost()
{
    // Must come first, because it sets the fTotalBultos written next. Lines with 3, 4 and 5
    // packages put 12 in the note, replacing a total typed by hand.
    CalcularTotales();
    GrabarBultosAlbaran(fTotalBultos);
}

void TfFACTEENV::EditNumeroBultosExit(QObject*)
{
    if (!Albaran->Active() || Albaran->IsEmpty() || EditNumeroBultos->isReadOnly())
        return;
    const double bultos = TextoAFloat(EditNumeroBultos->text(), QString());
    // Texts are compared, not numbers: a stored value with more decimals than the template shows
    // would differ from what is read in the box, and merely passing through it would rewrite the
    // note.
    if (NumeroCabeceraEnv(Albaran->FieldByName(QStringLiteral("NumeroBultos"))) == EditNumeroBultos->text())
        return;
    GrabarBultosAlbaran(bultos);
}

void TfFACTEENV::pbImprimir_EtiquetasClick(QObject*)
{
    const int numero = EditNumeroAlbaran->text().trimmed().toInt();
    // The values must be in place before the call that creates the labels form. The same number
    // goes in twice: note 1520 gives "1520" and "1520".
    ValoresInicialesPrograma(QStringLiteral("TfFACTLEEN")) = {QString::number(numero), QString::number(numero)};
    QWidget* form = nullptr;
    if (ModuloDatos)
        ModuloDatos->LlamarPrograma(QStringLiteral("TfFACTLEEN"), form, QStringLiteral("fFACTLEEN"),
                                    QStringLiteral("Create"));
    // Cleared after the call so that values nobody took do not carry over to a later opening of
    // that form.
    ValoresInicialesPrograma(QStringLiteral("TfFACTLEEN")).clear();
}
