// "Parámetros Globales": opening, defaults, saving, the settings editors,
// the numeric templates and the AI contexts.
#include "common/masters/TfGENEPARA.h"

#include "common/services/ReinicioAplicacion.h"
#include "data/ContextoDatos.h"
#include "data/DatosInicialesEmpresa.h"
#include "data/SecretosCifrados.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TCursorEspera.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"

#include <QComboBox>
#include <QEvent>
#include <QFontDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using fw::dataset::TDataSetState;

namespace tfGeneParaAcciones {

const QString kCRLF = QStringLiteral("\r\n");

// The holder is a local static, built on first use, so a registration made while other static
// objects are being set up already finds it ready. Returning a reference makes the registration,
// the button's visibility and the cleaning call share one function.
TfGENEPARA::TLimpiezaContextoIA& LimpiezaContextoIA()
{
    static TfGENEPARA::TLimpiezaContextoIA limpieza;
    return limpieza;
}

// Looked up on each call instead of kept, since the data module may not exist; callers must cope
// with null.
TZRBTable* Parametros()
{
    return ModuloDatos ? ModuloDatos->ParamGenerales : nullptr;
}

// A missing module, table or field reads as an empty text, so callers cannot tell an absent field
// from an empty one.
QString Texto(const char* Campo)
{
    TZRBTable* t = Parametros();
    const fw::dataset::TField* f = t ? t->FindField(QLatin1String(Campo)) : nullptr;
    return f ? f->AsString() : QString();
}

// Unlike Texto, this checks nothing: the table and the field must exist. Both routes here put the
// record in insert or edit state first. A null value clears the field instead of storing an empty
// one.
void Asignar(const char* Campo, const QVariant& Valor)
{
    fw::dataset::TField* f = Parametros()->FieldByName(QLatin1String(Campo));
    if (Valor.isNull())
        f->Clear();
    else
        f->SetValue(Valor);
}

// The last line gets its CR LF too: {"A=", "B=NO"} gives "A=", CR LF, "B=NO", CR LF.
QString Lineas(std::initializer_list<const char*> L)
{
    QString r;
    for (const char* l : L)
        r += QString::fromUtf8(l) + kCRLF;
    return r;
}

} // namespace tfGeneParaAcciones

using namespace tfGeneParaAcciones;

// ---- What the form offers and keeps ----

void TfGENEPARA::RegistrarLimpiezaContextoIA(TLimpiezaContextoIA Limpieza)
{
    // A later registration replaces the earlier one, and an empty function withdraws it. The form
    // looks at this only while opening, so registering afterwards does not reveal the button of a
    // form already open.
    LimpiezaContextoIA() = std::move(Limpieza);
}

bool TfGENEPARA::HayLimpiezaContextoIA()
{
    return bool(LimpiezaContextoIA());
}

QString TfGENEPARA::LineasCfgCorreoElectronico()
{
    // The "(Masivo)" names form a second, separate set of settings. The password names must be
    // spelled as in NombresSecretos, because masking and encryption find them by name.
    return Lineas(
        {"ClienteSMTP=Por Defecto", "ServidorSMTP=", "CodigoUsuarioSMTP=", "ClaveAccesoSMTP=", "PuertoSSL=",
         "NivelSeguridad=", "CuentaFromSMTP=", "CuentaSMTPCopiasDocumentos=", "SolicitarConfirmacionEntrega=NO",
         "SolicitarConfirmacionLectura=NO", "ClienteSMTP(Masivo)=Indy",
         "ServidorSMTP(Masivo)=", "CodigoUsuarioSMTP(Masivo)=", "ClaveAccesoSMTP(Masivo)=", "PuertoSSL(Masivo)=",
         "NivelSeguridad(Masivo)=", "CuentaFromSMTP(Masivo)=", "CuentaSMTPCopiasDocumentos(Masivo)="});
}

QString TfGENEPARA::OpcionesCfgCorreoElectronico()
{
    // Each name must match one of LineasCfgCorreoElectronico; the choices follow the equals sign,
    // separated by commas.
    return Lineas({"ClienteSMTP=Por Defecto,Indy,Outlook", "ClienteSMTP(Masivo)=Por Defecto,Indy,Outlook",
                   "SolicitarConfirmacionEntrega=NO,SI", "SolicitarConfirmacionLectura=NO,SI",
                   "NivelSeguridad=Auto,SSLv2.0,SSLv2.3,SSLv3.0,TLSv1.0,TLSv1.1,TLSv1.2,Ninguno",
                   "NivelSeguridad(Masivo)=Auto,SSLv2.0,SSLv2.3,SSLv3.0,TLSv1.0,TLSv1.1,TLSv1.2,Ninguno"});
}

QString TfGENEPARA::LineasCfgIAG()
{
    return Lineas({"ChatGPTAPIKey=", "LangModel=gpt-6-luna"});
}

QString TfGENEPARA::OpcionesCfgIAG()
{
    return Lineas({"LangModel=gpt-5.6-luna,gpt-5.6-terra,gpt-5.6-sol,gpt-6-luna,gpt-6-sol,gpt-6-astra"});
}

QStringList TfGENEPARA::NombresSecretos()
{
    // This one list drives both the masking on display and the encryption after editing. A new
    // secret setting added to the templates but not here would be shown and stored as plain text.
    return {QStringLiteral("ClaveAccesoSMTP"), QStringLiteral("ClaveAccesoSMTP(Masivo)"),
            QStringLiteral("ChatGPTAPIKey")};
}

QString TfGENEPARA::PlantillasNumericasPorDefecto()
{
    return PlantillasNumericasIniciales();
}

// ---- Opening ----

void TfGENEPARA::FormCreate(QObject*)
{
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, true);
    pbLimpiar_Contexto->setVisible(HayLimpiezaContextoIA());

    TZRBTable* tabla = Parametros();
    if (tabla) {
        // The controls are bound before the table is opened, and also when it was already open.
        DataSource1->SetDataSet(tabla);
        // Before a company's creation steps named it, the table is the
        // active company's.
        if (tabla->TableName().isEmpty() && ContextoDatos()) {
            tabla->SetConnection(ContextoDatos()->Database());
            tabla->SetTableName(ModuloDatos->NombreTablaReal(QStringLiteral("PARAGENE")));
        }
        if (!tabla->Active())
            ModuloDatos->AbrirEIniciarTablaOK(tabla);
        // Opening can fail, so emptiness is only asked of an active table. Append comes first
        // because the defaults are written into the new record, and Post stores it before the user
        // touches anything.
        if (tabla->Active() && TModuloDatos::EsTablaVacia(tabla)) {
            tabla->Append();
            AsignarValoresPorDefecto(QString());
            tabla->Post();
        }
    }
    // The margin boxes depend on the mode just loaded, so their state is worked out once by hand
    // here.
    EditModoMargenBeneficioClick(this);
    // This combo is not bound to the field, so its text has to be copied in. Outside demo mode it
    // is for display only.
    EditOrganismoTributario->setCurrentText(Texto("OrganismoTributario"));
    EditOrganismoTributario->setEnabled(ModoDemoTicketBAI());
    MostrarConfiguraciones();
    pbGrabar->setFocus(Qt::OtherFocusReason);
    PageControl1->setCurrentIndex(0);
}

bool TfGENEPARA::ModoDemoTicketBAI() const
{
    // A case-sensitive search within the value, so other words may stand beside "TicketBAIDemo";
    // an empty value means no demo mode.
    return TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("Configuración"), QStringLiteral("ModoDemo"),
                                             QString())
        .contains(QLatin1String("TicketBAIDemo"));
}

void TfGENEPARA::AsignarValoresPorDefecto(const QString& Opciones)
{
    // The same values a new company's record starts with, and the VAT
    // types and currency of the company's own rates and currencies.
    if (!Opciones.contains(QLatin1String("PlantillasExt"))) {
        // With "PlantillasExt" in the options this block is skipped and only the extended
        // templates are reset; an empty text, as FormCreate passes, resets everything.
        TZRBTable* t = Parametros();
        QList<QPair<QString, QVariant>> valores = ValoresInicialesParametrosGenerales(PlantillaNumerica(0));
        // Without a live connection the VAT and currency values are left out and the rest are
        // still assigned. They are appended last, so they win if a field appears in both lists.
        if (fw::db::TDbConnection* c = t && t->Connection() ? t->Connection()->Conexion() : nullptr)
            valores += ValoresIVAYMonedaIniciales(*c);
        // Names the table does not have are skipped, as Asignar needs the field to exist.
        for (const auto& [campo, valor] : std::as_const(valores))
            if (t->FindField(campo))
                Asignar(campo.toUtf8().constData(), valor);
    }
    // Runs on both routes, and after the loop, so it overrides any value the list gave this field.
    Asignar("PlantillaNumericaExt", PlantillasNumericasPorDefecto());
}

// ---- Saving and leaving ----

bool TfGENEPARA::EditarParametros()
{
    // The gate for the actions that change the record: true means it is in edit or insert state. A
    // record already being changed is left as it is, so earlier pending changes survive.
    TZRBTable* t = Parametros();
    if (!t || !t->Active())
        return false;
    if (t->State() == TDataSetState::dsEdit || t->State() == TDataSetState::dsInsert)
        return true;
    try {
        t->Edit();
        return true;
    } catch (const std::exception&) {
        // The failure is recorded and turned into false, so callers leave quietly instead of
        // passing an exception up to the button or menu.
        fw::dataset::FalloTolerado("the parameters could not be edited: the action does nothing");
        return false;
    }
}

void TfGENEPARA::pbGrabarClick(QObject*)
{
    TZRBTable* t = Parametros();
    if (!t || !t->Active())
        return;
    // Text still sitting in a control is passed to its field first; the resolution check and the
    // Post below read the record, not the controls.
    for (auto* e : findChildren<fw::ui::TDBEdit*>())
        e->UpdateRecord();
    for (auto* e : findChildren<fw::ui::TDBComboBox*>())
        e->UpdateRecord();
    for (auto* e : findChildren<fw::ui::TDBMemo*>())
        e->UpdateRecord();
    const int resolucion = t->FieldByName(QStringLiteral("ResolucionImpresosPDF"))->AsInteger();
    // Zero and negative values pass; 71 is refused and 72 accepted. Returning here keeps the form
    // open with the changes still pending.
    if (resolucion > 0 && resolucion < 72) {
        MensajeAviso(QStringLiteral("¡La Resolución de Impresos en PDF no puede ser menor que 72!"));
        return;
    }
    const bool demo = ModoDemoTicketBAI();
    if (demo) {
        // Choosing in the unbound combo does not start an edit, so it is started here; otherwise
        // the Post below would be skipped when nothing else changed. The chosen text stays in the
        // data module during that Post and is emptied further down.
        EditarParametros();
        ModuloDatos->OrganismoTributarioDemo = EditOrganismoTributario->currentText();
    }
    if (t->State() == TDataSetState::dsEdit || t->State() == TDataSetState::dsInsert)
        t->Post();
    const QString estandar = t->FieldByName(QStringLiteral("PlantillaNumericaStd"))->AsString();
    // Puts the saved format to use at once as template 0: an empty field gives "#,###.##",
    // "Ninguna" gives an empty template, and any other text is used as written.
    SetPlantillaNumerica(0, estandar.isEmpty()                     ? QStringLiteral("#,###.##")
                            : estandar == QLatin1String("Ninguna") ? QString()
                                                                   : estandar);
    auto& mensajes = fw::ui::TMessageService::Instance();
    // The main window is reached through a callback and a method name, so this form needs no
    // knowledge of its class; with no main window the step is skipped.
    if (QWidget* principal = mensajes.VentanaPrincipal ? mensajes.VentanaPrincipal() : nullptr)
        fw::ui::InvocarMetodo(principal, QStringLiteral("SetOpcionesMenu"));
    if (demo)
        ModuloDatos->OrganismoTributarioDemo.clear();
    ParametrosFormClose();
}

void TfGENEPARA::ParametrosFormClose()
{
    // The form closes here only when the restart question returns false.
    if (!PreguntarReinicioAplicacion(QStringLiteral("Para hacer efectivos los cambios realizados puede ser necesario "
                                                    "reiniciar la aplicación. ¿Desea hacerlo ahora?")))
        Cerrar();
}

void TfGENEPARA::pbCancelarClick(QObject*)
{
    if (TZRBTable* t = Parametros();
        t && (t->State() == TDataSetState::dsEdit || t->State() == TDataSetState::dsInsert))
        t->Cancel();
    Cerrar();
}

void TfGENEPARA::pbSalirClick(QObject*)
{
    Cerrar();
}

void TfGENEPARA::FormClose()
{
    // Covers every way of closing. After a successful save the record is no longer in edit state,
    // so nothing is cancelled and the table is only refreshed.
    if (TZRBTable* t = Parametros(); t && t->Active()) {
        // Leaving without saving drops the pending changes.
        if (t->State() == TDataSetState::dsEdit || t->State() == TDataSetState::dsInsert)
            t->Cancel();
        ModuloDatos->RefrescarTabla(t, QString());
    }
    TForm::FormClose();
}

// ---- Controls ----

void TfGENEPARA::EditModoMargenBeneficioClick(QObject*)
{
    // The three margin boxes are found by object name, so renaming one in the form would silently
    // leave it out of this rule.
    const bool simple = EditModoMargenBeneficio->currentText() == QLatin1String("Simple");
    for (const char* nombre :
         {"EditMargenBeneficioManoObra", "EditMargenBeneficioMaterial", "EditMargenBeneficioExternos"})
        if (QWidget* w = findChild<QWidget*>(QLatin1String(nombre)))
            w->setEnabled(simple);
}

void TfGENEPARA::EditTipoLetraListadosDblClick(QObject*)
{
    if (!EditarParametros() || fw::ui::TMessageService::SinUsuario())
        return;
    bool aceptado = false;
    const QFont fuente = QFontDialog::getFont(&aceptado, QFont(Texto("TipoLetraListados")), this);
    // Only the family name is kept; the size and style picked in the dialog are dropped.
    if (aceptado)
        Parametros()->FieldByName(QStringLiteral("TipoLetraListados"))->SetAsString(fuente.family());
}

bool TfGENEPARA::eventFilter(QObject* Objeto, QEvent* Evento)
{
    if (Objeto == EditTipoLetraListados && Evento->type() == QEvent::MouseButtonDblClick) {
        EditTipoLetraListadosDblClick(Objeto);
        // Returning true consumes the double click, so the edit box does not also apply its own
        // handling of it.
        return true;
    }
    return TForm::eventFilter(Objeto, Evento);
}

// ---- The settings memos ----

void TfGENEPARA::MostrarConfiguraciones()
{
    // The memos hold a plain copy of the fields, so this must run again after either field
    // changes.
    const QStringList secretos = NombresSecretos();
    EditCfgCorreoElectronico->setPlainText(EnmascararValoresSecretos(Texto("CfgCorreoElectronico"), secretos));
    EditCfgIAG->setPlainText(EnmascararValoresSecretos(Texto("CfgIAG"), secretos));
}

void TfGENEPARA::BuscarDatosDBEdit(QObject* Sender)
{
    // Without a sender the focused control decides; anything but the two memos is ignored.
    QObject* control = Sender ? Sender : focusWidget();
    const bool correo = control == EditCfgCorreoElectronico;
    if (!correo && control != EditCfgIAG)
        return;
    // Asked before the editor opens, so nobody types settings that could not be stored.
    if (!EditarParametros())
        return;
    const char* campo = correo ? "CfgCorreoElectronico" : "CfgIAG";
    const QStringList secretos = NombresSecretos();
    // Keeps the stored text with its secrets still encrypted; the loop below takes unchanged ones
    // from it.
    const QString guardado = Texto(campo);
    // The editor sees the secrets masked; a value left masked keeps the
    // stored one, a value typed is encrypted.
    const QString editado = TModuloDatos::EditarRegistroINI(
        correo ? LineasCfgCorreoElectronico() : LineasCfgIAG(), EnmascararValoresSecretos(guardado, secretos),
        QStringLiteral("Instrucciones"), QStringLiteral("Campo;Valor"),
        correo ? OpcionesCfgCorreoElectronico() : OpcionesCfgIAG(), QStringLiteral("Formato=0,0,450,0"));
    QStringList lineas = LineasTexto(editado);
    for (QString& linea : lineas) {
        const qsizetype igual = linea.indexOf(u'=');
        // Lines without an equals sign, with nothing before it, or with a name that is not secret
        // go back as edited.
        if (igual <= 0 || !secretos.contains(linea.left(igual).trimmed(), Qt::CaseInsensitive))
            continue;
        const QString nombre = linea.left(igual);
        // The split is at the first equals sign, so a password may contain more:
        // "ClaveAccesoSMTP=a=b" gives the value "a=b".
        const QString valor = linea.mid(igual + 1);
        QString anterior;
        ValorParametro(nombre, guardado, anterior);
        // An untouched secret gets its stored form back as it was; passing it through
        // CifrarSecreto again would encrypt it twice.
        linea = nombre + u'=' + (valor == kSecretoEnmascarado ? anterior : CifrarSecreto(valor));
    }
    Parametros()->FieldByName(QLatin1String(campo))->SetAsString(TextoLineas(lineas));
    MostrarConfiguraciones();
}

// ---- Numeric templates ----

void TfGENEPARA::ConfigurarPlantilla(int Numero)
{
    const QString nombre = QStringLiteral("PlantillaNumerica") + QString::number(Numero);
    QString valor, mascara, campos;
    // The value is a mask, a space, then the field names: "#,###.## A,B" splits into "#,###.##"
    // and "A,B", which become the starting texts of the two questions.
    ValorParametro(nombre, Texto("PlantillaNumericaExt"), valor);
    ExtraerToken(0, valor, QStringLiteral(" "), mascara);
    ExtraerToken(1, valor, QStringLiteral(" "), campos);
    MensajePedirDato(QStringLiteral("Introduzca el formato de la plantilla número ") + QString::number(Numero),
                     mascara);
    MensajePedirDato(QStringLiteral("Introduzca los nombres de los campos para la plantilla número ")
                         + QString::number(Numero) + QStringLiteral(" separados por comas"),
                     campos);
    if (!EditarParametros())
        return;
    // The space is the separator, so one left inside the mask would move the split at the next
    // reading: "#,## 0" would lose its "0" to the field names.
    mascara.remove(u' ');
    campos.remove(u' ');
    QString texto = Texto("PlantillaNumericaExt");
    // Only this template's entry is changed within the whole text, so the others keep their
    // settings.
    AsignarValorTexto(nombre, mascara + u' ' + campos, texto);
    Parametros()->FieldByName(QStringLiteral("PlantillaNumericaExt"))->SetAsString(texto);
}

void TfGENEPARA::ConfigurarPlantillaNumrica11Click(QObject*)
{
    ConfigurarPlantilla(1);
}
void TfGENEPARA::ConfigurarPlantillaNumrica21Click(QObject*)
{
    ConfigurarPlantilla(2);
}
void TfGENEPARA::ConfigurarPlantillaNumrica31Click(QObject*)
{
    ConfigurarPlantilla(3);
}
void TfGENEPARA::ConfigurarPlantillaNumrica41Click(QObject*)
{
    ConfigurarPlantilla(4);
}
void TfGENEPARA::ConfigurarPlantillaNumrica51Click(QObject*)
{
    ConfigurarPlantilla(5);
}

void TfGENEPARA::AsignarlasPlantillasporDefecto1Click(QObject*)
{
    // Replaces the whole template text, including changes made through ConfigurarPlantilla. It
    // stays pending until pbGrabar posts it, and cancelling brings the old text back.
    if (EditarParametros())
        AsignarValoresPorDefecto(QStringLiteral("PlantillasExt"));
}

// ---- The AI assistant ----

void TfGENEPARA::pbLimpiar_ContextoClick(QObject*)
{
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("Esta acción limpiará todo el contexto de conversaciones de la IA. ¿Desea "
                                       "continuar?"),
                        QStringLiteral("NO"), respuesta);
    // Only an explicit "SI" goes on. The second test matters because calling an empty
    // std::function throws.
    if (respuesta != QLatin1String("SI") || !HayLimpiezaContextoIA())
        return;
    // Read from the record and not from the memo, which holds only the masked key.
    const QString configuracion = Texto("CfgIAG");
    QString clave, modelo;
    ValorParametro(QStringLiteral("ChatGPTAPIKey"), configuracion, clave);
    ValorParametro(QStringLiteral("LangModel"), configuracion, modelo);
    // The wait cursor lasts as long as this object, through the call below.
    fw::ui::TCursorEspera espera;
    // The stored key is encrypted, so it is decrypted just for this call.
    LimpiezaContextoIA()(DescifrarSecreto(clave), modelo);
}
