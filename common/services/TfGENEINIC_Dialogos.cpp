// The small modal dialogs of the common services: option selection, the
// one-record field editor, the text editor, the two-list exchanger and the
// search-and-select list; how they are shown modally; and the field
// viewer's data-entry use ("VisorAgregarDatos"), which the record editors
// of this object and of the central data module show their rows in.
#include "common/services/TfGENEINIC.h"

#include "common/dialogs/TDialogoComun.h"
#include "common/dialogs/TfGENEBOPC.h"
#include "common/dialogs/TfGENERINI.h"
#include "common/dialogs/TfGENESELE.h"
#include "common/dialogs/TfGENETEXT.h"
#include "common/dialogs/TfGENEVLIS.h"
#include "common/dialogs/TfGENEXLIS.h"
#include "common/services/Aspecto.h"
#include "common/services/PuertaPantallasComunes.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/format/Regional.h"
#include "platform/widgets/MessageService.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <initializer_list>
#include <memory>

namespace geneinicDialogos {

using TFilaVisor = TModuloDatos::TFilaVisorCampos;

const QString kCRLF = QStringLiteral("\r\n");
// A line break inside a value of the viewer's grid.
const QString kSaltoVisor = QStringLiteral("·");
// Name and text of a memo field in the viewer's memo list.
const QChar kSeparadorMemo = QChar(0x00FF);

TfGENEINIC* ServiciosDialogos()
{
    return qApp ? qApp->findChild<TfGENEINIC*>(QStringLiteral("fGENEINIC"), Qt::FindDirectChildrenOnly) : nullptr;
}

QString ParametroDialogo(const QString& Nombre, const QString& Parametros)
{
    QString valor;
    ValorParametro(Nombre, Parametros, valor);
    return valor;
}

// Formato: numbers separated by ","; each one that reads as an integer
// replaces the kept value of its place, the others leave theirs.
void AplicarFormatoDialogo(const QString& Formato, std::initializer_list<int*> Guardados)
{
    if (Formato.isEmpty())
        return;
    const QStringList partes = Formato.split(QLatin1Char(','));
    int i = 0;
    for (int* guardado : Guardados) {
        bool ok = false;
        const int valor = partes.value(i++).trimmed().toInt(&ok);
        if (ok)
            *guardado = valor;
    }
}

QWidget* PadreDialogos()
{
    return VentanaPrincipalAspecto();
}

// A dialog of kind TDialogo for the caller's Parametros: its kept geometry
// takes the Formato first (left, top, width, height; or only width, height
// for a dialog that keeps only its size), then it is made and takes the
// caption "Titulo" when one is given.
template <class TDialogo>
std::unique_ptr<TDialogo> CrearDialogoConFormato(TfGENEINIC* Servicios, const QString& Parametros, bool ConPosicion)
{
    TGeometriaDialogo& g = TDialogo::Geometria();
    const QString formato = ParametroDialogo(QStringLiteral("Formato"), Parametros);
    if (ConPosicion)
        AplicarFormatoDialogo(formato, {&g.Left, &g.Top, &g.Width, &g.Height});
    else
        AplicarFormatoDialogo(formato, {&g.Width, &g.Height});
    auto dialogo = std::make_unique<TDialogo>(Servicios, PadreDialogos());
    if (const QString titulo = ParametroDialogo(QStringLiteral("Titulo"), Parametros); !titulo.isEmpty())
        dialogo->SetCaption(titulo);
    return dialogo;
}

// Closes the modal wait when the form hides (it closed) or goes away.
class TEsperaCierreDialogo : public QObject {
public:
    explicit TEsperaCierreDialogo(QEventLoop& Bucle) : fBucle(Bucle) { }

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override
    {
        if (Evento->type() == QEvent::Hide)
            fBucle.quit();
        return QObject::eventFilter(Objeto, Evento);
    }

private:
    QEventLoop& fBucle;
};

// Shows the rows in the viewer; true when the user saved, the rows then
// holding the values as he left them.
bool MostrarVisorAgregarDatos(TfGENEINIC* Servicios, const QString& Titulo, const QString& Opciones,
                              const QStringList& ListaTablasConexion, const QStringList& ListaCamposMemo,
                              QList<TFilaVisor>& Filas)
{
    TfGENEVLIS::ModoVisorCampos() = TfGENEVLIS::ModoVisorAgregarDatos();
    TfGENEVLIS visor(Servicios, PadreDialogos());
    if (!Titulo.isEmpty())
        visor.SetCaption(Titulo);
    visor.Opciones = Opciones;
    visor.ListaTablasConexion = ListaTablasConexion;
    visor.ListaCamposMemo = ListaCamposMemo;
    visor.CargarFilas(Filas);
    if (visor.ShowModal() != TfGENEVLIS::mrOk)
        return false;
    for (int i = 0; i < Filas.size(); ++i)
        Filas[i].Valor = visor.Valor(i);
    return true;
}

} // namespace geneinicDialogos

using namespace geneinicDialogos;

void TfGENEINIC::MostrarModal(QWidget& Form, const std::function<void()>& Responder)
{
    QPointer<QWidget> form = &Form;
    const fw::ui::TMessageService& mensajes = fw::ui::TMessageService::Instance();
    const bool sinUsuario = fw::ui::TMessageService::SinUsuario() && !mensajes.EsperarRespuestaSinPantalla;
    Form.setWindowModality(Qt::ApplicationModal);
    Form.show();
    if (Responder) {
        Responder();
    } else if (!sinUsuario && form && form->isVisible()) {
        QEventLoop bucle;
        TEsperaCierreDialogo espera(bucle);
        form->installEventFilter(&espera);
        QObject::connect(form.data(), &QObject::destroyed, &bucle, &QEventLoop::quit);
        bucle.exec(QEventLoop::DialogExec);
        if (form)
            form->removeEventFilter(&espera);
    }
    // Left open (by a responder, or with nobody to answer): closed as the
    // window's close button does, so its close handlers run.
    if (form && form->isVisible())
        form->close();
    if (form && form->isVisible())
        form->hide();
}

void TfGENEINIC::SetResponderVisorAgregarDatos(TResponderVisorAgregarDatos Responder)
{
    if (!Responder) {
        TfGENEVLIS::SetResponder(nullptr);
        return;
    }
    TfGENEVLIS::SetResponder([Responder](TfGENEVLIS& Visor) { return Responder(Visor); });
}

// ---- The door upward's dialogs of this layer ----

std::optional<QString> TPuertaPantallasComunes::MantenimientoRegistro(const QString& Parametros, const QString& Datos)
{
    TfGENEINIC* servicios = ServiciosDialogos();
    return servicios ? servicios->MantenimientoRegistro(Parametros, Datos) : QString();
}

bool TPuertaPantallasComunes::VisorAgregarDatos(const QString& Titulo, const QStringList& ListaTablasConexion,
                                                QList<TFilaVisorCampos>& Filas)
{
    return MostrarVisorAgregarDatos(ServiciosDialogos(), Titulo, QString(), ListaTablasConexion, {}, Filas);
}

bool TPuertaPantallasComunes::PresentarRegistroINI(TDialogoRegistroINI& Dialogo)
{
    return TfGENERINI::Presentar(Dialogo);
}

void TPuertaPantallasComunes::TrasAplicarConfiguracionGrid(QObject* Propietario)
{
    // Once a grid has its layout back, its form hides what the user may not
    // see and speaks the user's language.
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    if (!servicios || !Propietario)
        return;
    servicios->ReasignaVisible(Propietario);
    servicios->SetInternacionalizacion(Propietario, QString());
}

QString TfGENEINIC::SeleccionOpciones(const QString& Parametros, const QString& Datos)
{
    const QString modo = ParametroDialogo(QStringLiteral("Modo"), Parametros);
    const QString fuente = ParametroDialogo(QStringLiteral("Font"), Parametros);
    const QString opciones = ParametroDialogo(QStringLiteral("Opciones"), Parametros);
    const auto dialogo = CrearDialogoConFormato<TfGENESELE>(this, Parametros, true);
    const QString descripcion = ParametroDialogo(QStringLiteral("Descripcion"), Parametros);
    dialogo->Descripcion->setText(descripcion);
    dialogo->Descripcion->setVisible(!descripcion.isEmpty());
    dialogo->ListBox1->setSelectionMode(modo.contains(QLatin1String("Multiple")) ? QAbstractItemView::ExtendedSelection
                                                                                 : QAbstractItemView::SingleSelection);
    if (opciones.contains(QLatin1String("MenuOFF")))
        dialogo->QuitarMenu();

    QString datos = Datos;
    if (opciones.contains(QLatin1String("Ordenada")))
        OrdenarLineas(Datos, datos);
    dialogo->ListBox1->addItems(LineasTexto(datos));
    for (int i = 0; i < dialogo->ListBox1->count(); ++i) {
        QListWidgetItem* item = dialogo->ListBox1->item(i);
        QString texto = item->text();
        const qsizetype marca = texto.indexOf(QLatin1Char('*'));
        if (marca < 0)
            continue;
        texto.remove(marca, 1);
        item->setText(texto);
        dialogo->SeleccionarItem(i, true);
    }
    if (fuente.contains(QLatin1String("Normal"))) {
        QFont normal = dialogo->ListBox1->font();
        normal.setBold(false);
        dialogo->ListBox1->setFont(normal);
    }

    QString resultado;
    if (dialogo->ShowModal() == TfGENESELE::mrOk) {
        for (int i = 0; i < dialogo->ListBox1->count(); ++i)
            if (dialogo->ItemSeleccionado(i))
                resultado += dialogo->ListBox1->item(i)->text() + kCRLF;
    } else if (opciones.contains(QLatin1String("AccionCancelarON"))) {
        resultado = QStringLiteral("Cancelar");
    }
    QuitarCRLFFinal(resultado, resultado);
    return resultado;
}

QString TfGENEINIC::MantenimientoRegistro(const QString& Parametros, const QString& Datos)
{
    QString definicion = ParametroDialogo(QStringLiteral("DefinicionCampos"), Parametros);
    definicion.replace(QLatin1Char(';'), kCRLF);
    const QStringList items = LineasTexto(definicion);
    const QStringList valores = LineasTexto(Datos);

    QList<TFilaVisor> filas;
    QStringList tablas;
    QStringList memos;
    for (int i = 0; i < items.size(); ++i) {
        const QString& item = items.at(i);
        QString partes[7];
        for (int p = 0; p < 7; ++p)
            ExtraerToken(p, item, QStringLiteral(","), partes[p]);
        const QString& nombre = partes[0];
        QString valor = valores.value(i);
        if (partes[1] == QLatin1String("ftDateTime") && nombre.toUpper().contains(QLatin1String("HORA"))) {
            QDateTime momento;
            if (!fw::LeerFechaHoraRegional(valor, momento))
                momento = fw::FechaCero();
            valor = fw::HoraRegional(momento.time());
        } else if (partes[1] == QLatin1String("ftMemo")) {
            memos.append(nombre + kSeparadorMemo + valor);
        }
        filas.append({nombre, valor, false});
        if (!partes[4].isEmpty())
            tablas.append(partes[4] + QLatin1Char('>') + nombre + QStringLiteral(">>") + partes[6]);
        if (!partes[5].isEmpty())
            tablas.append(QLatin1Char('?') + nombre + QLatin1Char('>') + nombre + QLatin1Char('>') + partes[5]
                          + QLatin1Char('>') + partes[4]);
    }

    if (!MostrarVisorAgregarDatos(this, ParametroDialogo(QStringLiteral("Titulo"), Parametros),
                                  ParametroDialogo(QStringLiteral("Opciones"), Parametros), tablas, memos, filas))
        return QString();
    QString resultado;
    for (const TFilaVisor& fila : std::as_const(filas))
        resultado += fila.Campo + QLatin1Char('=') + fila.Valor + kCRLF;
    return resultado;
}

QString TfGENEINIC::EditarTexto(const QString& Parametros, const QString& Texto)
{
    const auto dialogo = CrearDialogoConFormato<TfGENETEXT>(this, Parametros, true);
    dialogo->SetTexto(Texto);
    return dialogo->ShowModal() == TfGENETEXT::mrOk ? dialogo->Texto() : Texto;
}

void TfGENEINIC::IntercambiarListas(const QString& Parametros, QString& ListaA, QString& ListaB)
{
    const auto dialogo = CrearDialogoConFormato<TfGENEXLIS>(this, Parametros, false);
    if (const QString titulo = ParametroDialogo(QStringLiteral("TituloListaA"), Parametros); !titulo.isEmpty())
        dialogo->TituloListaA->setText(titulo);
    if (const QString titulo = ParametroDialogo(QStringLiteral("TituloListaB"), Parametros); !titulo.isEmpty())
        dialogo->TituloListaB->setText(titulo);
    TfGENEXLIS::CargarLista(dialogo->ListaA, LineasTexto(ListaA));
    TfGENEXLIS::CargarLista(dialogo->ListaB, LineasTexto(ListaB));
    if (dialogo->ShowModal() != TfGENEXLIS::mrOk)
        return;
    ListaA = TextoLineas(TfGENEXLIS::ElementosLista(dialogo->ListaA));
    ListaB = TextoLineas(TfGENEXLIS::ElementosLista(dialogo->ListaB));
}

QString TfGENEINIC::BuscarYSeleccionarOpcion(const QString& Parametros, const QString& Lista)
{
    const auto dialogo = CrearDialogoConFormato<TfGENEBOPC>(this, Parametros, false);
    dialogo->ListaInicial = LineasTexto(Lista);
    return dialogo->ShowModal() == TfGENEBOPC::mrOk ? dialogo->Resultado : QString();
}
