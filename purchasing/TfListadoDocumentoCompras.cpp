// The purchasing documents printed over templates: what the four share.
#include "purchasing/TfListadoDocumentoCompras.h"

#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/format/Regional.h"
#include "platform/widgets/MessageService.h"
#include "printing/TfVAZEROVE.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace tfListadoDocumentoCompras {

const QDateTime kFecha1900(QDate(1900, 1, 1), QTime(0, 0));

// The cursor, the status bar and the running mark of a listing, put back
// however the listing ends.
class TListadoEnCurso {
public:
    TListadoEnCurso(bool& Listando, TfListadoDocumentoCompras& Form) : listando_(Listando)
    {
        listando_ = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Q_UNUSED(Form);
    }
    ~TListadoEnCurso()
    {
        QApplication::restoreOverrideCursor();
        listando_ = false;
    }

private:
    bool& listando_;
};

} // namespace tfListadoDocumentoCompras

bool& ImpresionDirecta()
{
    static bool activa = false;
    return activa;
}

// ------------------------------------------------------------ rows

QString TFilaCompras::Texto(const QString& Campo) const
{
    const QVariant v = Valor(Campo);
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDateTime)
        return fw::FechaRegional(v.toDateTime().date());
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
    }
    return v.toString();
}

int TFilaCompras::Entero(const QString& Campo) const
{
    const QVariant v = Valor(Campo);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? int(std::llround(d)) : 0;
}

double TFilaCompras::Real(const QString& Campo) const
{
    return Valor(Campo).toDouble();
}

QDateTime TFilaCompras::Fecha(const QString& Campo) const
{
    const QVariant v = Valor(Campo);
    if (v.isNull())
        return QDateTime();
    QDateTime f;
    if (v.typeId() == QMetaType::QString) {
        f = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!f.isValid())
            f = QDateTime::fromString(v.toString(), Qt::ISODate);
    } else {
        f = v.toDateTime();
    }
    return f.isValid() && f >= tfListadoDocumentoCompras::kFecha1900 ? f : QDateTime();
}

// ------------------------------------------------------------ creation

TfListadoDocumentoCompras::TfListadoDocumentoCompras(const QString& NombreForm, const QString& Titulo,
                                                     const QString& TipoDocumento, QWidget* Parent)
    : TForm(Parent), fTipoDocumento(TipoDocumento)
{
    setObjectName(NombreForm);
    SetCaption(Titulo);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    TfGENEINIC::AsignarTecladoEstandar(*this);

    auto* raiz = new QVBoxLayout(this);
    fOpciones = new QFormLayout;
    raiz->addLayout(fOpciones);
    EditFormatoImpreso = new QComboBox(this);
    EditFormatoImpreso->setObjectName(QStringLiteral("EditFormatoImpreso"));
    fOpciones->addRow(QStringLiteral("Formato del Impreso"), EditFormatoImpreso);

    auto* botones = new QHBoxLayout;
    VisualizacionPrevia = new QCheckBox(QStringLiteral("Visualización Previa"), this);
    VisualizacionPrevia->setObjectName(QStringLiteral("VisualizacionPrevia"));
    VisualizacionPrevia->setChecked(true);
    botones->addWidget(VisualizacionPrevia);
    botones->addStretch(1);
    pbListar = new QPushButton(QStringLiteral("&Listar"), this);
    pbListar->setObjectName(QStringLiteral("pbListar"));
    pbListar->setToolTip(QStringLiteral("Listar por impresora o visualizar en pantalla"));
    pbSalir = new QPushButton(QStringLiteral("&Salir"), this);
    pbSalir->setObjectName(QStringLiteral("pbSalir"));
    pbSalir->setToolTip(QStringLiteral("Salir sin listar"));
    botones->addWidget(pbListar);
    botones->addWidget(pbSalir);
    raiz->addLayout(botones);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    raiz->addWidget(StatusBar1);
    ConectarBoton(pbListar, QStringLiteral("pbListarClick"));
    ConectarBoton(pbSalir, QStringLiteral("pbSalirClick"));
}

TfListadoDocumentoCompras::~TfListadoDocumentoCompras() = default;

QLineEdit* TfListadoDocumentoCompras::AgregarCampo(const char* Nombre, const QString& Texto, const QString& Valor,
                                                   int Limite)
{
    auto* e = new QLineEdit(Valor, this);
    e->setObjectName(QLatin1String(Nombre));
    if (Limite > 0)
        e->setMaxLength(Limite);
    fOpciones->addRow(Texto, e);
    return e;
}

QCheckBox* TfListadoDocumentoCompras::AgregarOpcion(const char* Nombre, const QString& Texto, bool Marcada)
{
    auto* c = new QCheckBox(Texto, this);
    c->setObjectName(QLatin1String(Nombre));
    c->setChecked(Marcada);
    fOpciones->addRow(QString(), c);
    return c;
}

QComboBox* TfListadoDocumentoCompras::AgregarLista(const char* Nombre, const QString& Texto,
                                                   const QStringList& Elementos, bool Editable)
{
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(Nombre));
    c->setEditable(Editable);
    c->addItems(Elementos);
    fOpciones->addRow(Texto, c);
    return c;
}

void TfListadoDocumentoCompras::FormCreate()
{
    CargarPlantillas();
    TomarPreseleccion();
    ImpresoraIncondicional.clear();
    Listando = false;
    adjustSize();
    setFixedHeight(sizeHint().height());
    if (AdmiteImpresionDirecta() && ImpresionDirecta()) {
        VisualizacionPrevia->setChecked(false);
        pbListarClick(pbListar);
        // Closed once its opener has placed it: a window closed while it is
        // being created would be shown all the same.
        QTimer::singleShot(0, this, [this] { Cerrar(); });
    }
}

// The templates of the type in the order of the index Clave2 (type, code);
// the first is chosen, none when the type has none.
void TfListadoDocumentoCompras::CargarPlantillas()
{
    EditFormatoImpreso->clear();
    const QList<TFilaCompras> plantillas =
        Filas({QStringLiteral("Codigo"), QStringLiteral("Descripcion")},
              QStringLiteral("FROM IMPRESO WHERE TipoDocumento = ? ORDER BY TipoDocumento, Codigo"), {fTipoDocumento});
    for (const TFilaCompras& p : plantillas)
        EditFormatoImpreso->addItem(p.Texto(QStringLiteral("Descripcion")), p.Texto(QStringLiteral("Codigo")));
    EditFormatoImpreso->setCurrentIndex(plantillas.isEmpty() ? -1 : 0);
}

QString TfListadoDocumentoCompras::TextoFecha(const QDate& Fecha)
{
    return fw::FechaRegional(Fecha);
}

QString TfListadoDocumentoCompras::PrimerDiaAnio()
{
    return TextoFecha(QDate(QDate::currentDate().year(), 1, 1));
}

QString TfListadoDocumentoCompras::UltimoDiaAnio()
{
    return TextoFecha(QDate(QDate::currentDate().year(), 12, 31));
}

// ------------------------------------------------------------ reading

QList<TFilaCompras> TfListadoDocumentoCompras::Filas(const QStringList& Campos, const QString& Resto,
                                                     const QVariantList& Valores)
{
    QList<TFilaCompras> filas;
    if (!ModuloDatos)
        return filas;
    const QList<QVariantList> leidas =
        ModuloDatos->FilasSentencia(QStringLiteral("SELECT ") + Campos.join(QStringLiteral(", ")) + u' ' + Resto,
                                    Valores, QStringLiteral("Silencio"));
    for (const QVariantList& l : leidas) {
        TFilaCompras f;
        for (int i = 0; i < Campos.size(); ++i)
            f.Poner(Campos.at(i).section(u' ', -1).section(u'.', -1), l.value(i));
        filas << f;
    }
    return filas;
}

TFilaCompras TfListadoDocumentoCompras::Fila(const QStringList& Campos, const QString& Resto,
                                             const QVariantList& Valores)
{
    const QList<TFilaCompras> filas = Filas(Campos, Resto, Valores);
    return filas.isEmpty() ? TFilaCompras() : filas.first();
}

bool TfListadoDocumentoCompras::TablaConDatos(const QString& Tabla)
{
    // The table's name is one of the module's own constants.
    return !Filas({QStringLiteral("1 AS Hay")}, QStringLiteral("FROM ") + Tabla + QStringLiteral(" LIMIT 1"), {})
                .isEmpty();
}

void TfListadoDocumentoCompras::Asignar(TZRBTable& Tabla, const QString& Campo, const QVariant& Valor)
{
    fw::dataset::TField* campo = Tabla.FieldByName(Campo);
    try {
        if (Valor.isNull() || (Valor.typeId() == QMetaType::QString && Valor.toString().isEmpty())) {
            campo->Clear();
            return;
        }
        switch (campo->DataType()) {
        case fw::db::TColumnKind::DateTime: {
            TFilaCompras f;
            f.Poner(Campo, Valor);
            const QDateTime fecha = f.Fecha(Campo);
            if (fecha.isValid())
                campo->SetAsDateTime(fecha);
            else
                campo->Clear();
            return;
        }
        case fw::db::TColumnKind::Text:
            campo->SetAsString(campo->Size() > 0 ? Valor.toString().left(campo->Size()) : Valor.toString());
            return;
        default:
            campo->SetValue(Valor);
        }
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("a value that does not fit its printout column leaves that column empty");
        campo->Clear();
    }
}

QString TfListadoDocumentoCompras::Definicion(const QString& Titulo, const QList<TColumnaTemporal>& Columnas)
{
    QString texto = Titulo + QStringLiteral("\r\n");
    QStringList clave;
    for (const TColumnaTemporal& c : Columnas) {
        texto += QStringLiteral("/C/%1/%2/%3/%4/%5\r\n")
                     .arg(c.Numero)
                     .arg(QLatin1String(c.Nombre), QLatin1String(c.Tipo))
                     .arg(c.Longitud)
                     .arg(c.Clave ? QStringLiteral("*") : QString());
        if (c.Clave)
            clave << QLatin1String(c.Nombre);
    }
    return texto + QStringLiteral("/I/1/<Primary>/") + clave.join(u';') + QStringLiteral("\r\n");
}

QString TfListadoDocumentoCompras::ComponerDescripcion(const QString& Composicion, const QString& Descripcion,
                                                       const QString& DescripcionAmpliada, const QString& CodigoGama,
                                                       const QString& TextoGama)
{
    const QString crlf = QStringLiteral("\r\n");
    const QStringList items =
        (Composicion.trimmed().isEmpty() ? QStringLiteral("Descripcion+DescripcionAmpliada") : Composicion).split(u'+');
    const bool conDescripcion = items.contains(QStringLiteral("Descripcion"), Qt::CaseInsensitive);
    // The extended text stands in for a description the composition leaves out.
    const QString ampliada = !DescripcionAmpliada.isEmpty() ? DescripcionAmpliada
                             : !conDescripcion              ? Descripcion
                                                            : QString();
    QString texto;
    for (const QString& item : items) {
        const QString i = item.trimmed();
        if (i.compare(QLatin1String("Descripcion"), Qt::CaseInsensitive) == 0)
            texto += Descripcion + crlf;
        else if (i.compare(QLatin1String("DescripcionAmpliada"), Qt::CaseInsensitive) == 0)
            texto += ampliada + crlf;
        else if (i.compare(QLatin1String("GamaControl"), Qt::CaseInsensitive) == 0 && !TextoGama.isEmpty()
                 && CodigoGama > QLatin1String(" "))
            texto += TextoGama + CodigoGama + crlf;
    }
    QString resultado;
    QuitarCRLFFinal(texto, resultado);
    return resultado;
}

// ------------------------------------------------------------ the listing

void TfListadoDocumentoCompras::MostrarMensajeEstado(const QString& Texto)
{
    if (Texto.isEmpty())
        StatusBar1->clearMessage();
    else
        StatusBar1->showMessage(Texto);
    StatusBar1->repaint();
    QCoreApplication::processEvents();
}

bool TfListadoDocumentoCompras::ValidarPlantilla()
{
    if (EditFormatoImpreso->currentData().toString().isEmpty()) {
        MensajeAviso(QStringLiteral("¡Debe definir el Formato del Impreso"));
        return false;
    }
    return true;
}

void TfListadoDocumentoCompras::IniciarCancelacion()
{
    fw::ui::TMessageService::Instance().ListadoCancelado = false;
    if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
        servicios->ListadoCancelado = false;
}

bool TfListadoDocumentoCompras::ListadoCanceladoAhora()
{
    QCoreApplication::processEvents();
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    return fw::ui::TMessageService::Instance().ListadoCancelado || (servicios && servicios->ListadoCancelado);
}

void TfListadoDocumentoCompras::pbListarClick(QObject*)
{
    if (Listando || !ValidarSeleccion())
        return;
    if (!HayDatos()) {
        MensajeInformacion(QStringLiteral("No existen datos para listar"));
        return;
    }
    tfListadoDocumentoCompras::TListadoEnCurso enCurso(Listando, *this);
    MostrarMensajeEstado(QStringLiteral("Creando informe..."));
    try {
        Listar();
    } catch (const fw::dataset::EAbort&) {
        fw::dataset::FalloTolerado("a printout stopped by a check that told the user");
    } catch (const std::exception& e) {
        MensajeError(QString::fromStdString(e.what()));
    }
    MostrarMensajeEstado(QString());
}

void TfListadoDocumentoCompras::Listar()
{
    OpcionesImpreso().PrevisualizacionImpreso = VisualizacionPrevia->isChecked();
    const QString codigo = EditFormatoImpreso->currentData().toString();
    if (!codigo.isEmpty())
        OpcionesImpreso().CodigoFormatoImpreso = codigo;
    OpcionesImpreso().SinDialogoImpresora = AdmiteImpresionDirecta() && ImpresionDirecta();
    auto impresion = std::make_unique<TfVAZEROVE>();
    if (!ContextoDatos() || !ContextoDatos()->CreacionTablaOK(impresion->Temporal, DefinicionCabecera()))
        throw fw::dataset::TDataSetError(QStringLiteral("No es posible crear la tabla temporal del impreso."));
    const QString lineas = DefinicionLineas();
    if (!lineas.isEmpty()) {
        if (!ContextoDatos()->CreacionTablaOK(impresion->LTemporal, lineas))
            throw fw::dataset::TDataSetError(QStringLiteral("No es posible crear la tabla temporal del impreso."));
        impresion->LTemporal->SetIndexFieldNames(CamposMaestros() + QStringLiteral(";Linea;LineaMemo"));
        impresion->LTemporal->SetMasterFields(CamposMaestros());
    }
    impresion->ImpresoraIncondicional = ImpresoraIncondicional;
    PrepararImpresion(*impresion);
    impresion->Temporal->EmptyTable();
    if (impresion->LTemporal && !lineas.isEmpty())
        impresion->LTemporal->EmptyTable();
    IniciarCancelacion();
    RellenarCabeceras(*impresion);
    impresion->Temporal->First();
    impresion->ImprimirDocumento();
    TerminarImpresion();
}

// ------------------------------------------------------------ closing

void TfListadoDocumentoCompras::pbSalirClick(QObject*)
{
    Cerrar();
}

void TfListadoDocumentoCompras::FormCloseQuery(bool& CanClose)
{
    CanClose = !Listando;
    if (CanClose && AdmiteImpresionDirecta())
        ImpresionDirecta() = false;
}
