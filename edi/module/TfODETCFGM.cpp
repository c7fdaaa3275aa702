// The EDI message configuration master (see the header).
#include "edi/module/TfODETCFGM.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "edi/module/InstruccionesEDI.h"
#include "edi/module/TMDOdette.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/Field.h"
#include "platform/format/Windows1252.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"

#include <QFile>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;

namespace odetCfgm {

const QString kFiltroTextoCfg = QStringLiteral("Archivos de Texto (*.TXT);;Todos los Archivos (*.*)");

// The button belongs to Padre through Qt's parent rule, so no code here deletes it. Nombre becomes
// the object name and stays the same whatever caption is shown.
QToolButton* BotonCfg(QWidget* Padre, const char* Nombre, const QString& Texto, const QString& Ayuda)
{
    auto* b = new QToolButton(Padre);
    b->setObjectName(QLatin1String(Nombre));
    b->setText(Texto);
    b->setToolTip(Ayuda);
    return b;
}

} // namespace odetCfgm

// The chosen text goes into the TipoMensaje column as it is written here, and
// ComprobarInstrucciones passes it on, together with the format, to find out whether the
// configuration is an incoming one. Respelling an item would leave the stored records with a text
// the list no longer offers.
QStringList TfODETCFGM::TiposMensaje()
{
    return {QStringLiteral("ORDERS"),   QStringLiteral("DELJIT"),          QStringLiteral("DELINS"),
            QStringLiteral("DELFOR"),   QStringLiteral("ORDRSP"),          QStringLiteral("VDA 4905"),
            QStringLiteral("AVIEXP"),   QStringLiteral("DESADV"),          QStringLiteral("VDA 4913"),
            QStringLiteral("INVOIC"),   QStringLiteral("X12 850 PEDIDOS"), QStringLiteral("X12 856 ALBARANES"),
            QStringLiteral("X12 810 FACTURAS")};
}

// CompletarNuevoRegistro fills in "EDIFACT" here and "DESADV" in the list of types, so both texts
// must stay among the items.
QStringList TfODETCFGM::FormatosMensaje()
{
    return {QStringLiteral("ODETTE"), QStringLiteral("EDIFACT"), QStringLiteral("VDA"),
            QStringLiteral("XML"),    QStringLiteral("X12"),     QStringLiteral("NexMart")};
}

// Builds the record page from top to bottom and binds each edit control to its CFGEDI column by
// name. The key field is set and FormCreate called at the end, when the controls exist; TrasCrear
// uses PageControl1 and ComprobarInstrucciones uses EditInstrucciones without testing them for
// null.
TfODETCFGM::TfODETCFGM(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Ficha, QStringLiteral("fODETCFGM"), Titulo(), QStringLiteral("CFGEDI"),
                        Parent)
{
    using namespace odetCfgm;
    RepintarAlActivar = true;
    QGridLayout* rejilla = CrearRejillaFicha();
    QWidget* area = AreaCliente();

    EditCodigo = EnlazarControlFicha(new fw::ui::TDBEdit(area), "EditCodigo", "Codigo");
    EditCodigo->setMaximumWidth(240);
    EditDescripcion = EnlazarControlFicha(new fw::ui::TDBEdit(area), "EditDescripcion", "Descripcion");
    // Both lists take only their items.
    EditTipoMensaje = EnlazarControlFicha(new fw::ui::TDBComboBox(area), "EditTipoMensaje", "TipoMensaje");
    EditTipoMensaje->SetItems(TiposMensaje());
    EditFormatoMensaje = EnlazarControlFicha(new fw::ui::TDBComboBox(area), "EditFormatoMensaje", "FormatoMensaje");
    EditFormatoMensaje->SetItems(FormatosMensaje());
    // The last argument is the grid row: the four fields take rows 0 to 3, the button bar row 4
    // and the pages row 5. A new field has to move the rows below it.
    AgregarEtiquetaFicha(rejilla, "LabelCodigo", QStringLiteral("Código"), EditCodigo, 0);
    AgregarEtiquetaFicha(rejilla, "LabelDescripcion", QStringLiteral("Descripción"), EditDescripcion, 1);
    AgregarEtiquetaFicha(rejilla, "LabelTipoMensaje", QStringLiteral("Tipo Mensaje"), EditTipoMensaje, 2);
    AgregarEtiquetaFicha(rejilla, "LabelFormatoMensaje", QStringLiteral("Formato"), EditFormatoMensaje, 3);

    auto* barra = new QHBoxLayout();
    pbFont = BotonCfg(area, "pbFont", QStringLiteral("Font"), QStringLiteral("Cambiar el font de las instrucciones"));
    pbImportar = BotonCfg(area, "pbImportar", QStringLiteral("Importar"),
                          QStringLiteral("Importar las instrucciones desde un fichero de texto (ASCII)"));
    pbExportar = BotonCfg(area, "pbExportar", QStringLiteral("Exportar"),
                          QStringLiteral("Exportar las instrucciones a un fichero de texto (ASCII)"));
    for (QToolButton* b : {pbFont, pbImportar, pbExportar})
        barra->addWidget(b);
    barra->addStretch();
    rejilla->addLayout(barra, 4, 0, 1, 2);

    PageControl1 = new QTabWidget(area);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* pagina = new QWidget(PageControl1);
    pagina->setObjectName(QStringLiteral("TabSheetInstrucciones"));
    auto* li = new QVBoxLayout(pagina);
    EditInstrucciones = EnlazarControlFicha(new fw::ui::TDBMemo(pagina), "EditInstrucciones", "Instrucciones");
    li->addWidget(EditInstrucciones);
    PageControl1->addTab(pagina, QStringLiteral("Instrucciones"));
    rejilla->addWidget(PageControl1, 5, 0, 1, 2);
    // Row 5 and column 1 take the spare room, so enlarging the window enlarges the instructions
    // and not the gaps between the fields.
    rejilla->setRowStretch(5, 1);
    rejilla->setColumnStretch(1, 1);

    // The form is the context object of the three connections, so Qt drops them when the form goes
    // and no lambda runs on a destroyed one.
    connect(pbImportar, &QToolButton::clicked, this, [this] { pbImportarClick(pbImportar); });
    connect(pbExportar, &QToolButton::clicked, this, [this] { pbExportarClick(pbExportar); });
    connect(pbFont, &QToolButton::clicked, this, [this] { pbFontClick(pbFont); });

    SetCampoClave(EditCodigo);
    resize(760, 560);
    FormCreate();
}

// Puts the form in its starting state: read-only for users without the right, first page in front,
// and the instruction check hooked into saving.
void TfODETCFGM::TrasCrear()
{
    TfGENEINIC* servicios = Servicios();
    // Users without the process "Modificar Impresos" only look.
    if (ModuloDatos && servicios
        && !ModuloDatos->EsProcesoAutorizado(TModuloDatos::CodigoUsuarioActual(), QStringLiteral("Modificar Impresos")))
        servicios->ReasignaSoloLectura(this);
    PageControl1->setCurrentIndex(0);
    // The handler already installed is kept and run first. Assigning the new one without calling
    // it would silently drop whatever was done there before a save.
    const auto previo = Table1->BeforePost;
    Table1->BeforePost = [this, previo](TDataSet& Datos) {
        if (previo)
            previo(Datos);
        ComprobarInstrucciones();
    };
}

// Gives a new record a matching pair of type and format, so that the later check has both texts
// even when the user leaves the lists untouched.
void TfODETCFGM::CompletarNuevoRegistro()
{
    Table1->FieldByName(QStringLiteral("TipoMensaje"))->SetAsString(QStringLiteral("DESADV"));
    Table1->FieldByName(QStringLiteral("FormatoMensaje"))->SetAsString(QStringLiteral("EDIFACT"));
}

// Runs from BeforePost, on the values about to be saved. Type and format together choose the
// reader's syntax; the instructions are then parsed in that syntax and judged with the
// configuration's code at hand.
void TfODETCFGM::ComprobarInstrucciones()
{
    auto valor = [this](const char* Campo) { return Table1->FieldByName(QLatin1String(Campo))->AsString(); };
    TFormatoEDI formato = TFormatoEDI::EDIFACT;
    if (!TMDOdette::FormatoInstruccionesImportacion(valor("TipoMensaje"), valor("FormatoMensaje"), formato))
        return; // an outgoing template: its own syntax, checked where it is used
    if (!ComprobarInstruccionesEDI(AnalizarInstruccionesEDI(valor("Instrucciones"), formato), valor("Codigo"))) {
        // The focus goes to the instructions before Abort, because Abort leaves by an exception:
        // nothing after it runs and the post does not take place.
        SetActiveControl(EditInstrucciones);
        fw::dataset::Abort();
    }
}

// The file's text goes into the field of the open record and is not posted here. It is therefore
// checked like typed text, when the user saves, and can still be cancelled.
void TfODETCFGM::pbImportarClick(QObject*)
{
    Proteger([this] {
        // A field can be written only while its record is being edited or inserted; in any other
        // state the click ends before a file is asked for.
        const TDataSetState estado = Table1->State();
        if (estado != TDataSetState::dsEdit && estado != TDataSetState::dsInsert)
            return;
        QString archivo;
        if (!PuertaPantallas().DialogoAbrirArchivo(this, QStringLiteral("Importar desde un Archivo de Texto"),
                                                   odetCfgm::kFiltroTextoCfg, archivo)
            || archivo.isEmpty())
            return;
        QFile f(archivo);
        if (!f.open(QIODevice::ReadOnly)) {
            MensajeAviso(QStringLiteral("¡No ha sido posible leer el archivo! Motivo: ") + f.errorString());
            return;
        }
        // The files of the configurations are Windows-1252, as the
        // messages (UTF-8 when they say so with the byte-order mark).
        Table1->FieldByName(QStringLiteral("Instrucciones"))->SetAsString(TMDOdette::TextoMensaje(f.readAll()));
    });
}

// Needs an open table with a record, but no edit state, as it only reads.
void TfODETCFGM::pbExportarClick(QObject*)
{
    Proteger([this] {
        if (!Table1->Active() || TModuloDatos::EsTablaVacia(Table1))
            return;
        // The record's code makes the proposed file name: code "ABC" proposes "ABC.TXT". The
        // dialog receives the same variable, and what it holds afterwards is the path written.
        QString archivo = Table1->FieldByName(QStringLiteral("Codigo"))->AsString() + QStringLiteral(".TXT");
        int filtro = 1;
        if (!PuertaPantallas().DialogoGuardarArchivo(this, QStringLiteral("Exportar a un Archivo de Texto"),
                                                     odetCfgm::kFiltroTextoCfg, archivo, filtro)
            || archivo.isEmpty())
            return;
        const QString texto = Table1->FieldByName(QStringLiteral("Instrucciones"))->AsString();
        QByteArray bytes;
        if (!fw::CodificarWindows1252(texto, bytes)) {
            // A character the code page lacks would be lost: UTF-8 with its
            // mark, which the import reads back as it was.
            bytes = QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
        }
        QFile f(archivo);
        // An existing file is emptied on opening. A write that takes fewer bytes than there are is
        // reported in the same way as a file that cannot be opened.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            MensajeAviso(QStringLiteral("¡No ha sido posible grabar el archivo! Motivo: ") + f.errorString());
    });
}

// The font changes the memo of this window only; nothing here stores it. A cancelled dialog leaves
// ok false and the font as it was.
void TfODETCFGM::pbFontClick(QObject*)
{
    if (fw::ui::TMessageService::SinUsuario())
        return; // nobody to choose a font
    bool ok = false;
    const QFont fuente = QFontDialog::getFont(&ok, EditInstrucciones->font(), this);
    if (ok)
        EditInstrucciones->setFont(fuente);
}
