// The purchasing documents printed over templates: what the four share.
#include "purchasing/TfListadoDocumentoCompras.h"

#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Numeros.h"
#include "helpers/Referencias.h"
#include "helpers/Textos.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/format/Regional.h"
#include "printing/TfVAZEROVE.h"
#include "warehouse/TMDAlmacen.h"

#include <QComboBox>
#include <QLineEdit>

bool& ImpresionDirecta()
{
    static bool activa = false;
    return activa;
}

// ------------------------------------------------------------ creation

TfListadoDocumentoCompras::TfListadoDocumentoCompras(const QString& NombreForm, const QString& Titulo,
                                                     const QString& TipoDocumento, QWidget* Parent)
    : TfListadoImpreso(NombreForm, Titulo, TipoDocumento, TAspecto(), Parent)
{
    TfGENEINIC::AsignarTecladoEstandar(*this);
}

TfListadoDocumentoCompras::~TfListadoDocumentoCompras() = default;

QString TfListadoDocumentoCompras::TextoFecha(const QDate& Fecha)
{
    return fw::FechaRegional(Fecha);
}

QVariantList TfListadoDocumentoCompras::DiasCompletos(const QLineEdit* Desde, const QLineEdit* Hasta)
{
    QDate desde, hasta;
    fw::LeerFechaRegional(Desde->text().trimmed(), desde);
    fw::LeerFechaRegional(Hasta->text().trimmed(), hasta);
    return {QDateTime(desde, QTime(0, 0)), QDateTime(hasta.addDays(1), QTime(0, 0))};
}

QString TfListadoDocumentoCompras::PrimerDiaAnio()
{
    return TextoFecha(QDate(QDate::currentDate().year(), 1, 1));
}

QString TfListadoDocumentoCompras::UltimoDiaAnio()
{
    return TextoFecha(QDate(QDate::currentDate().year(), 12, 31));
}

// ------------------------------------------------------------ the tables

void TfListadoDocumentoCompras::Asignar(TZRBTable& Tabla, const QString& Campo, const QVariant& Valor)
{
    fw::dataset::TField* campo = Tabla.FieldByName(Campo);
    try {
        AsignarValor(*campo, Valor);
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("a value that does not fit its printout column leaves that column empty");
        campo->Clear();
    }
}

QString TfListadoDocumentoCompras::Membrete(const TFilaListado& Documento)
{
    const QString crlf = QStringLiteral("\r\n");
    QString membrete = Documento.Texto(QStringLiteral("Nombre")) + crlf + Documento.Texto(QStringLiteral("RazonSocial"))
                       + crlf + Documento.Texto(QStringLiteral("Direccion")) + crlf
                       + Documento.Texto(QStringLiteral("CodigoPostal")) + u' '
                       + Documento.Texto(QStringLiteral("Poblacion")) + crlf
                       + Documento.Texto(QStringLiteral("Provincia")) + u' ' + Documento.Texto(QStringLiteral("Pais"));
    const QString separador =
        Fila({QStringLiteral("CaracterSeparadorCRLF")}, QStringLiteral("FROM PARAGENE ORDER BY IdRegistro LIMIT 1"), {})
            .Texto(QStringLiteral("CaracterSeparadorCRLF"));
    if (!separador.isEmpty())
        membrete.replace(separador, crlf);
    membrete.replace(crlf + crlf, crlf);
    return membrete;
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

void TfListadoDocumentoCompras::AsignarDescripcionesCodigos(TZRBTable& Tabla, const TFilaListado& Documento)
{
    Asignar(Tabla, QStringLiteral("DescripcionFPago"),
            Fila({QStringLiteral("Descripcion")}, QStringLiteral("FROM FPAGO WHERE Codigo = ?"),
                 {Documento.Entero(QStringLiteral("CodigoFPago"))})
                .Valor(QStringLiteral("Descripcion")));
    Asignar(Tabla, QStringLiteral("NombreTransporte"),
            Fila({QStringLiteral("Nombre")}, QStringLiteral("FROM TRANSPRT WHERE Codigo = ?"),
                 {Documento.Entero(QStringLiteral("CodigoTransporte"))})
                .Valor(QStringLiteral("Nombre")));
    if (!Tabla.FindField(QStringLiteral("DescripcionMoneda")))
        return;
    const TFilaListado moneda =
        Fila({QStringLiteral("Descripcion"), QStringLiteral("Abreviatura")},
             QStringLiteral("FROM MONEDA WHERE Codigo = ?"), {Documento.Entero(QStringLiteral("CodigoMoneda"))});
    Asignar(Tabla, QStringLiteral("DescripcionMoneda"), moneda.Valor(QStringLiteral("Descripcion")));
    AsignarSiExiste(Tabla, QStringLiteral("AbreviaturaMoneda"), moneda.Valor(QStringLiteral("Abreviatura")));
}

QString TfListadoDocumentoCompras::GamaControlLinea(const QString& CodigoArticulo)
{
    if (CodigoArticulo.isEmpty())
        return QString();
    if (CodigoArticulo.contains(QLatin1String("OF:"))) {
        QString orden, secuencia;
        ParteReferencia(QStringLiteral("OF"), CodigoArticulo, orden);
        ParteReferencia(QStringLiteral("SEC"), CodigoArticulo, secuencia);
        return Fila({QStringLiteral("CodigoGama")},
                    QStringLiteral("FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                    {orden.trimmed().toInt(), secuencia.trimmed().toInt()})
            .Texto(QStringLiteral("CodigoGama"));
    }
    return Fila({QStringLiteral("CodigoGama")}, QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {CodigoArticulo})
        .Texto(QStringLiteral("CodigoGama"));
}

bool TfListadoDocumentoCompras::CodigosAlternativos(int CodigoProveedor, const QString& CodigoArticulo,
                                                    QString& Alternativo, QString& Alternativo2)
{
    Alternativo.clear();
    Alternativo2.clear();
    const TFilaListado articulo = Fila({QStringLiteral("Codigo"), QStringLiteral("CodigoAlternativo")},
                                       QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {CodigoArticulo});
    if (CodigoArticulo.isEmpty() || !articulo.Contiene(QStringLiteral("Codigo")))
        return false;
    if (MDAlmacen) {
        const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionProveedor(
            CodigoProveedor, CodigoArticulo, QStringLiteral("CodigoAlternativo"), 1);
        if (e && !e->isEmpty())
            Alternativo = e->first().toString();
    }
    if (Alternativo.isEmpty())
        Alternativo = articulo.Texto(QStringLiteral("CodigoAlternativo"));
    Alternativo2 = Alternativo.isEmpty() ? CodigoArticulo : Alternativo;
    return true;
}

// ------------------------------------------------------------ the listing

bool TfListadoDocumentoCompras::ValidarListado()
{
    const bool plantilla = ValidarPlantilla();
    return ValidarSeleccion() && plantilla;
}

bool TfListadoDocumentoCompras::ValidarLimites(std::initializer_list<TLimiteSeleccion> Limites)
{
    for (const TLimiteSeleccion& l : Limites) {
        const QString nombre = QString::fromUtf8(l.Nombre);
        if (!(l.EsFecha ? ValidarFecha(l.Campo->text(), nombre) : ValidarEntero(l.Campo->text(), nombre)))
            return false;
    }
    return true;
}

bool TfListadoDocumentoCompras::ValidarCopias(const QComboBox* Copias, const QStringList& Palabras,
                                              const QString& Nombre)
{
    const QString copias = Copias->currentText();
    return Palabras.contains(copias) || ValidarEntero(copias, Nombre);
}

bool TfListadoDocumentoCompras::PrepararDatosListado(TfVAZEROVE& Impresion)
{
    Impresion.Temporal->EmptyTable();
    if (!DefinicionLineas().isEmpty())
        Impresion.LTemporal->EmptyTable();
    RellenarCabeceras(Impresion);
    Impresion.Temporal->First();
    return true;
}

// ------------------------------------------------------------ closing

void TfListadoDocumentoCompras::FormCloseQuery(bool& CanClose)
{
    TfListadoImpreso::FormCloseQuery(CanClose);
    if (CanClose && AdmiteImpresionDirecta())
        ImpresionDirecta() = false;
}

void TfListadoDocumentoCompras::AsignarResponsabilidad(TZRBTable& Tabla, const QString& TablaDocumento, int Numero,
                                                       const QStringList& Campos)
{
    if (!ModuloDatos)
        return;
    const QVariant r =
        ModuloDatos->MirarRegistroResponsabilidad(TablaDocumento, QString::number(Numero) + u'|', Campos.join(u';'));
    if (r.isNull())
        return;
    const QVariantList v = r.toList();
    for (int i = 0; i < Campos.size(); ++i)
        Asignar(Tabla, Campos.at(i), v.value(i));
}
