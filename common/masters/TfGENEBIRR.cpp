// The global consistency check "Búsqueda de Irregularidades Globales".
#include "common/masters/TfGENEBIRR.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/FalloSentencia.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/Identificadores.h"
#include "platform/widgets/TCursorEspera.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QVBoxLayout>

namespace geneBirr {

const QString kRojo = QStringLiteral("Color=Rojo");

QCheckBox* Opcion(QWidget* Padre, const char* Nombre, const QString& Titulo, bool Marcada)
{
    auto* c = new QCheckBox(Titulo, Padre);
    c->setObjectName(QLatin1String(Nombre));
    c->setChecked(Marcada);
    return c;
}

// The key texts of every record of a table, in lower case (text keys
// compare without regard to case), as the attachments are keyed: the
// central module's builder over the primary-key fields. False, with the
// reason, when the table cannot be read.
bool ClavesRegistros(const QString& Tabla, const QStringList& Campos, QSet<QString>& Claves, QString& Motivo)
{
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    if (!servicios || !servicios->Database()) {
        Motivo = QStringLiteral("no hay conexión con la base de datos de la empresa");
        return false;
    }
    try {
        TZRBQuery q(servicios);
        q.SetConnection(servicios->Database());
        // The names were checked against the catalogue before they reach here.
        q.SetSQLText(QStringLiteral("SELECT ") + Campos.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + Tabla
                     + QStringLiteral(" ORDER BY ") + Campos.join(QStringLiteral(", ")));
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList valores;
            for (const QString& c : Campos)
                valores << TModuloDatos::TextoCampoClave(q.FieldByName(c));
            Claves.insert(valores.join(u'|').toLower());
        }
        return true;
    } catch (const std::exception& e) {
        Motivo = QString::fromUtf8(e.what());
        return false;
    }
}

// Whether a stored key names a record: a one-field key is the value itself
// (it may hold ";" or "|"); the values of a longer key are separated by
// ";" or "|".
bool ClaveExiste(const QString& Guardada, int NumeroCampos, const QSet<QString>& Claves)
{
    QString clave = Guardada;
    if (NumeroCampos > 1)
        clave.replace(u';', u'|');
    return Claves.contains(clave.toLower());
}

} // namespace geneBirr

using namespace geneBirr;

TfGENEBIRR::TfGENEBIRR(QWidget* Parent) : fw::ui::TForm(Parent)
{
    setObjectName(QStringLiteral("fGENEBIRR"));
    setWindowTitle(QStringLiteral("Búsqueda de Irregularidades Globales"));
    auto* principal = new QVBoxLayout(this);

    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(QStringLiteral("Aplicar el proceso desde la fecha "), this));
    DesdeFecha = new QLineEdit(this);
    DesdeFecha->setObjectName(QStringLiteral("DesdeFecha"));
    DesdeFecha->setMaxLength(10);
    DesdeFecha->setText(QStringLiteral("01/01/") + QString::number(QDate::currentDate().year() - 1));
    fila->addWidget(DesdeFecha);
    fila->addStretch(1);
    principal->addLayout(fila);

    auto* procesos = new QGroupBox(QStringLiteral("Procesos habituales"), this);
    procesos->setObjectName(QStringLiteral("PanelProcesos"));
    auto* lp = new QGridLayout(procesos);
    cbBuscarRegistrosDocumentacionElectronicaHuerfanos =
        Opcion(procesos, "cbBuscarRegistrosDocumentacionElectronicaHuerfanos",
               QStringLiteral("Buscar Registros de Documentación Electrónica Huérfanos"), true);
    cbBuscarRegistrosObjetosBinariosHuerfanos =
        Opcion(procesos, "cbBuscarRegistrosObjetosBinariosHuerfanos",
               QStringLiteral("Buscar Registros de Objetos Binarios Huérfanos"), true);
    cbBuscarSeriesSolapadas =
        Opcion(procesos, "cbBuscarSeriesSolapadas", QStringLiteral("Buscar Series Solapadas"), true);
    lp->addWidget(cbBuscarRegistrosDocumentacionElectronicaHuerfanos, 0, 0);
    lp->addWidget(cbBuscarRegistrosObjetosBinariosHuerfanos, 1, 0);
    lp->addWidget(cbBuscarSeriesSolapadas, 2, 0);
    pbActivar_Opciones = new QPushButton(QStringLiteral("Activar Opciones"), procesos);
    pbActivar_Opciones->setObjectName(QStringLiteral("pbActivar_Opciones"));
    pbActivar_Opciones->setToolTip(QStringLiteral("Activar todas las opciones"));
    pbDesactivar_Opciones = new QPushButton(QStringLiteral("Desactivar Opciones"), procesos);
    pbDesactivar_Opciones->setObjectName(QStringLiteral("pbDesactivar_Opciones"));
    pbDesactivar_Opciones->setToolTip(QStringLiteral("Desactivar todas las opciones"));
    lp->addWidget(pbActivar_Opciones, 0, 1);
    lp->addWidget(pbDesactivar_Opciones, 1, 1);
    principal->addWidget(procesos);

    auto* acciones = new QGroupBox(QStringLiteral("Acciones a Realizar"), this);
    acciones->setObjectName(QStringLiteral("PanelAcciones"));
    auto* la = new QVBoxLayout(acciones);
    EmitirInforme = Opcion(acciones, "EmitirInforme", QStringLiteral("Emitir un Informe del Proceso"), true);
    CorregirIrregularidades = Opcion(acciones, "CorregirIrregularidades",
                                     QStringLiteral("Corregir las Irregularidades (cuando sea posible)"), false);
    la->addWidget(EmitirInforme);
    la->addWidget(CorregirIrregularidades);
    principal->addWidget(acciones);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    pbProcesar = new QPushButton(QStringLiteral("&Iniciar Proceso"), this);
    pbProcesar->setObjectName(QStringLiteral("pbProcesar"));
    pbSalir = new QPushButton(QStringLiteral("&Salir"), this);
    pbSalir->setObjectName(QStringLiteral("pbSalir"));
    botones->addWidget(pbProcesar);
    botones->addWidget(pbSalir);
    principal->addLayout(botones);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    principal->addWidget(StatusBar1);

    ConectarBoton(pbActivar_Opciones, QStringLiteral("pbActivar_OpcionesClick"));
    ConectarBoton(pbDesactivar_Opciones, QStringLiteral("pbDesactivar_OpcionesClick"));
    ConectarBoton(pbProcesar, QStringLiteral("pbProcesarClick"));
    ConectarBoton(pbSalir, QStringLiteral("pbSalirClick"));
    TfGENEINIC::AsignarTecladoEstandar(*this);
    setFixedSize(sizeHint().expandedTo(QSize(460, 330)));
    if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
        servicios->AbrirTablasForm(this);
}

void TfGENEBIRR::FormActivate(QObject*)
{
    update();
}

void TfGENEBIRR::BuscarDatosDBEdit(QObject*) { }

void TfGENEBIRR::FormClose()
{
    InformeGlobal.clear();
    setAttribute(Qt::WA_DeleteOnClose);
    fw::ui::TForm::FormClose();
}

void TfGENEBIRR::pbSalirClick(QObject*)
{
    Cerrar();
}

void TfGENEBIRR::MarcarOpciones(bool Marcar)
{
    for (QCheckBox* c : pbActivar_Opciones->parentWidget()->findChildren<QCheckBox*>())
        if (c->objectName().contains(QLatin1String("cb")))
            c->setChecked(Marcar);
}

void TfGENEBIRR::pbActivar_OpcionesClick(QObject*)
{
    MarcarOpciones(true);
}

void TfGENEBIRR::pbDesactivar_OpcionesClick(QObject*)
{
    MarcarOpciones(false);
}

QString TfGENEBIRR::ColorearTexto(const QString& Opciones, const QString& Texto)
{
    if (Opciones.contains(kRojo))
        return QStringLiteral("<font color=\"red\">") + Texto + QStringLiteral("</font>");
    if (Opciones.contains(QLatin1String("Color=Azul")))
        return QStringLiteral("<font color=\"blue\">") + Texto + QStringLiteral("</font>");
    return Texto;
}

void TfGENEBIRR::MostrarEstado(const QString& Texto)
{
    // The status bar only informs: a failure to show it stops nothing.
    fw::dataset::MejorEsfuerzo("estado de la búsqueda de irregularidades", [&] {
        MensajeStatusBar(StatusBar1, Texto);
        StatusBar1->repaint();
        QCoreApplication::processEvents();
    });
}

void TfGENEBIRR::AgregarSeccion(const QString& Titulo, const QString& Texto)
{
    InformeGlobal << QStringLiteral("<hr>") + Titulo + QStringLiteral("<br><br>") + Texto + QStringLiteral("<br>");
}

const TfGENEBIRR::TTextosHuerfanos& TfGENEBIRR::TextosDocumentacion()
{
    static const TTextosHuerfanos t{
        QStringLiteral("VARUZUZO"),
        QStringLiteral("<b>Informe de Registros de Documentación Electrónica Huérfanos:</b>"),
        QStringLiteral("Buscando Registros de Documentación Electrónica Huérfanos..."),
        QStringLiteral("No hay registros de Documentación Electrónica."),
        QStringLiteral("Los siguientes registros de Documentación Electrónica son huérfanos: "),
        QStringLiteral("No hay registros de Documentación Electrónica huérfanos."),
        QStringLiteral("Corrigiendo Registros de Documentación Electrónica Huérfanos..."),
        QStringLiteral("Todos los registros de Documentación Electrónica huérfanos han sido corregidos.")};
    return t;
}

const TfGENEBIRR::TTextosHuerfanos& TfGENEBIRR::TextosObjetosBinarios()
{
    static const TTextosHuerfanos t{
        QStringLiteral("BLOBTAB"),
        QStringLiteral("<b>Informe de Registros de Objetos Binarios Huérfanos:</b>"),
        QStringLiteral("Buscando Registros de Objetos Binarios Huérfanos..."),
        QStringLiteral("No hay registros de Objetos Binarios."),
        QStringLiteral("Los siguientes registros de Objetos Binarios son huérfanos: "),
        QStringLiteral("No hay registros de Objetos Binarios huérfanos."),
        QStringLiteral("Corrigiendo Registros de Objetos Binarios Huérfanos..."),
        QStringLiteral("Todos los registros de Objetos Binarios huérfanos han sido corregidos.")};
    return t;
}

void TfGENEBIRR::BuscarHuerfanos(const TTextosHuerfanos& Textos, const QString& SentenciaTablas,
                                 const QVariantList& Valores)
{
    MostrarEstado(Textos.Buscando);
    struct THuerfano {
        QString Tabla, Clave;
    };
    QList<THuerfano> huerfanos;
    QStringList fallos; // searches that could not be done, each on its line
    bool correcta = false;
    const QList<QVariantList> tablas =
        ModuloDatos ? ModuloDatos->FilasSentencia(SentenciaTablas, Valores, QStringLiteral("Open"), nullptr, &correcta)
                    : QList<QVariantList>();
    if (!correcta)
        fallos << QStringLiteral("No ha sido posible leer la tabla ") + Textos.Tabla;
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    fw::db::TDbConnection* conexion = servicios && servicios->Database() ? servicios->Database()->Conexion() : nullptr;
    for (const QVariantList& fila : tablas) {
        const QString tabla = fila.value(0).toString();
        if (tabla.trimmed().isEmpty())
            continue;
        // Only a table of the company's catalogue is ever named in SQL.
        if (!fw::db::EsIdentificadorSQL(tabla) || !conexion
            || !conexion->Dialect().TableExists(*conexion, conexion->LogicalDatabase(), tabla)) {
            fallos << QStringLiteral("No ha sido posible buscar en la tabla ") + tabla
                          + QStringLiteral(". Motivo: la tabla no existe en la base de datos de la empresa.");
            continue;
        }
        const QStringList campos =
            ModuloDatos->NombreCamposIndice(tabla, tabla + QStringLiteral("_Clave1")).split(u';', Qt::SkipEmptyParts);
        if (campos.isEmpty())
            continue;
        QSet<QString> claves;
        QString motivo;
        if (!ClavesRegistros(tabla, campos, claves, motivo)) {
            fallos << QStringLiteral("No ha sido posible buscar en la tabla ") + tabla + QStringLiteral(". Motivo: ")
                          + motivo;
            continue;
        }
        bool leidas = false;
        const QList<QVariantList> guardadas =
            ModuloDatos->FilasSentencia(QStringLiteral("SELECT DISTINCT ClaveTabla FROM ") + Textos.Tabla
                                            + QStringLiteral(" WHERE NombreTabla = ? ORDER BY ClaveTabla"),
                                        {tabla}, QStringLiteral("Open"), nullptr, &leidas);
        if (!leidas) {
            fallos << QStringLiteral("No ha sido posible leer la tabla ") + Textos.Tabla
                          + QStringLiteral(" para la tabla ") + tabla;
            continue;
        }
        for (const QVariantList& g : guardadas) {
            const QString clave = g.value(0).toString();
            if (!ClaveExiste(clave, int(campos.size()), claves))
                huerfanos << THuerfano{tabla, clave};
        }
    }

    QString texto;
    if (tablas.isEmpty() && fallos.isEmpty()) {
        texto = Textos.NoHayRegistros;
    } else if (huerfanos.isEmpty()) {
        texto = Textos.NoHayHuerfanos;
    } else {
        QStringList lista;
        for (const THuerfano& h : huerfanos)
            lista << (h.Tabla + u'/' + h.Clave).toHtmlEscaped();
        texto = ColorearTexto(kRojo, Textos.Huerfanos + lista.join(QStringLiteral(", ")));
    }
    for (const QString& f : fallos)
        texto += QStringLiteral("<br>") + ColorearTexto(kRojo, f.toHtmlEscaped());

    if (CorregirIrregularidades->isChecked() && !huerfanos.isEmpty()) {
        QStringList errores;
        for (const THuerfano& h : huerfanos) {
            MostrarEstado(Textos.Corrigiendo + h.Tabla + u'|' + h.Clave);
            const QString r = ModuloDatos->EjecutarSentenciaSQLParametros(
                QStringLiteral("DELETE FROM ") + Textos.Tabla
                    + QStringLiteral(" WHERE NombreTabla = ? AND ClaveTabla = ?"),
                QStringLiteral("Database"), QString(), {h.Tabla, h.Clave});
            if (EsFalloSentenciaSQL(r))
                errores << r;
        }
        if (errores.isEmpty()) {
            texto += QStringLiteral("<br><br>") + ColorearTexto(kRojo, Textos.Corregidos);
        } else {
            QString motivos;
            for (const QString& e : errores)
                motivos += e.toHtmlEscaped() + QStringLiteral("<br>");
            texto += QStringLiteral("<br><br>")
                     + ColorearTexto(kRojo, QStringLiteral("No ha sido posible corregir la irregularidad. Motivo: ")
                                                + motivos);
        }
    }
    AgregarSeccion(Textos.Titulo, texto);
    MostrarEstado(QString());
}

void TfGENEBIRR::BuscarSeriesSolapadas()
{
    MostrarEstado(QStringLiteral("Buscando Series Solapadas..."));
    QStringList lineas;
    bool correcta = false;
    const QList<QVariantList> series =
        ModuloDatos ? ModuloDatos->FilasSentencia(QStringLiteral("SELECT Codigo FROM SERIE ORDER BY Codigo"), {},
                                                  QStringLiteral("Open"), nullptr, &correcta)
                    : QList<QVariantList>();
    for (const QVariantList& fila : series) {
        const QString codigo = fila.value(0).toString();
        const QString solapada = ModuloDatos->GetSerieSolapada(codigo);
        if (!solapada.isEmpty())
            lineas << codigo + QStringLiteral(" con ") + QString(solapada).replace(u',', u' ');
    }
    QString texto = lineas.isEmpty() ? QStringLiteral("No hay series solapadas.")
                                     : ColorearTexto(kRojo, QStringLiteral("Las siguientes series están solapadas: ")
                                                                + lineas.join(QStringLiteral(", ")).toHtmlEscaped());
    if (!correcta)
        texto +=
            QStringLiteral("<br>") + ColorearTexto(kRojo, QStringLiteral("No ha sido posible leer la tabla SERIE"));
    AgregarSeccion(QStringLiteral("<b>Informe de Series Solapadas:</b>"), texto);
    MostrarEstado(QString());
}

void TfGENEBIRR::pbProcesarClick(QObject*)
{
    if (!ValidarFecha(DesdeFecha->text(), QStringLiteral("Desde fecha")))
        return;
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("El proceso se iniciará a continuación. ¿Desea continuar?"),
                        QStringLiteral("NO"), respuesta);
    if (respuesta == QLatin1String("NO"))
        return;
    {
        fw::ui::TCursorEspera espera;
        pbProcesar->setEnabled(false);
        pbSalir->setEnabled(false);
        InformeGlobal.clear();
        InformeGlobal << QStringLiteral("<center><b>")
                             + ColorearTexto(QStringLiteral("Color=Azul"),
                                             QStringLiteral("INFORME DE BUSQUEDA DE IRREGULARIDADES"))
                             + QStringLiteral("</b></center>");
        try {
            if (cbBuscarRegistrosDocumentacionElectronicaHuerfanos->isChecked())
                BuscarHuerfanos(TextosDocumentacion(),
                                QStringLiteral("SELECT DISTINCT NombreTabla FROM VARUZUZO ORDER BY NombreTabla"), {});
            if (cbBuscarRegistrosObjetosBinariosHuerfanos->isChecked()) {
                const QDateTime desde(TextoAFechaHoraDef(DesdeFecha->text()).date(), QTime(0, 0));
                BuscarHuerfanos(TextosObjetosBinarios(),
                                QStringLiteral("SELECT DISTINCT NombreTabla FROM BLOBTAB WHERE FechaCreacion >= ? "
                                               "ORDER BY NombreTabla"),
                                {desde});
            }
            if (cbBuscarSeriesSolapadas->isChecked())
                BuscarSeriesSolapadas();
        } catch (...) {
            pbProcesar->setEnabled(true);
            pbSalir->setEnabled(true);
            throw;
        }
        pbProcesar->setEnabled(true);
        pbSalir->setEnabled(true);
    }
    if (EmitirInforme->isChecked())
        PuertaPantallas().MostrarDetalle(QStringLiteral("Informe de Búsqueda de Irregularidades Globales"),
                                         QStringLiteral("<font face=\"Segoe UI\" size=\" ")
                                             + QString::number(ScaleValue(2)) + QStringLiteral("\">")
                                             + InformeGlobal.join(QString()) + QStringLiteral("</font>"),
                                         QStringLiteral("Interprete=HTML\r\nFormato=500,400"));
}
