// The central data module's forwards to the concerns that have classes of
// their own: currencies, tax and bank identifiers, series and the numbering
// lock, the command queue.
#include "data/TColaComandos.h"
#include "data/TIdentificadoresFiscales.h"
#include "data/TModuloDatos.h"
#include "data/TMonedas.h"
#include "data/TSeriesBloqueo.h"

// The object is made at the first call, with this module as its back reference, and kept in
// fMonedas, so later calls reach the same one. Callers go through here rather than through
// fMonedas, which is null until then.
TMonedas& TModuloDatos::Monedas()
{
    if (!fMonedas)
        fMonedas = std::make_shared<TMonedas>(*this);
    return *fMonedas;
}

// The result hangs on more than the arguments: TMonedas also reads a general parameter to choose
// between multiplying and dividing by the rate.
double TModuloDatos::ValorAlCambio(double Valor, double Cambio, const QString& Opciones)
{
    return Monedas().ValorAlCambio(Valor, Cambio, Opciones);
}

int TModuloDatos::DecimalesMoneda(int CodigoMoneda)
{
    return Monedas().DecimalesMoneda(CodigoMoneda);
}

// The look-up moves the current row of the shared table Moneda, so code that is walking that table
// loses its place. A code that is not found gives 0, which ValorAlCambio counts as a rate of 1,
// leaving the amount as it was.
double TModuloDatos::CambioMoneda(int CodigoMoneda)
{
    return Monedas().CambioMoneda(CodigoMoneda);
}

QString TModuloDatos::AbreviaturaMoneda(int CodigoMoneda)
{
    return Monedas().AbreviaturaMoneda(CodigoMoneda);
}

QString TModuloDatos::DescripcionMoneda(int CodigoMoneda)
{
    return Monedas().DescripcionMoneda(CodigoMoneda);
}

int TModuloDatos::DecimalesPrecio()
{
    return Monedas().DecimalesPrecio();
}

QString TModuloDatos::ConversionAMonedaAlternativa(const QString& Valor)
{
    return Monedas().ConversionAMonedaAlternativa(Valor);
}

// Modo is accepted and ignored: both overloads give the same text for the same Valor.
QString TModuloDatos::ConversionAMonedaAlternativa(const QString& Valor, const QString& /*Modo*/)
{
    return Monedas().ConversionAMonedaAlternativa(Valor);
}

QString TModuloDatos::ImporteEnLetrasConMoneda(double Importe, int CodigoMoneda)
{
    return Monedas().ImporteEnLetrasConMoneda(Importe, CodigoMoneda);
}

// The tax and bank identifier routines are called on the class itself, so they need no object kept
// in this module, unlike the currencies, the series and the queue.
bool TModuloDatos::EsCIFCorrecto(const QString& CIF)
{
    return TIdentificadoresFiscales::EsCIFCorrecto(CIF);
}

QString TModuloDatos::NormalizarDNI(const QString& DNI)
{
    return TIdentificadoresFiscales::NormalizarDNI(DNI);
}

bool TModuloDatos::EsDocumentoNacionalValido(const QString& Id)
{
    return TIdentificadoresFiscales::EsDocumentoNacionalValido(Id);
}

QString TModuloDatos::CalcularLetraNIF(int NumeroDNI)
{
    return TIdentificadoresFiscales::CalcularLetraNIF(NumeroDNI);
}

bool TModuloDatos::ValidaNIFComunitarioPorLongitud(const QString& AVat)
{
    return TIdentificadoresFiscales::ValidaNIFComunitarioPorLongitud(AVat);
}

QString TModuloDatos::DigitosControlSEPA(const QString& Dato, const QString& Pais)
{
    return TIdentificadoresFiscales::DigitosControlSEPA(Dato, Pais);
}

QString TModuloDatos::CalculaIBAN(const QString& CCC, const QString& Pais)
{
    return TIdentificadoresFiscales::CalculaIBAN(CCC, Pais);
}

QString TModuloDatos::CalculaIdentificadorAcreedorSEPA(const QString& PaisISO, const QString& Sufijo,
                                                       const QString& CIF)
{
    return TIdentificadoresFiscales::CalculaIdentificadorAcreedorSEPA(PaisISO, Sufijo, CIF);
}

QString TModuloDatos::GetInternationalBankId(const QString& CodigoEntidad, const QString& CodigoSucursal,
                                             const QString& DigitosControl, const QString& NumeroCuenta)
{
    return TIdentificadoresFiscales::GetInternationalBankId(CodigoEntidad, CodigoSucursal, DigitosControl,
                                                            NumeroCuenta);
}

// One object must serve the whole run, because the lock's nesting count and the name it is held
// under live in it. A second object would start from a count of 0 and could not give back the
// first one's hold. When it is destroyed it releases what is still held.
TSeriesBloqueo& TModuloDatos::SeriesBloqueo()
{
    if (!fSeriesBloqueo)
        fSeriesBloqueo = std::make_shared<TSeriesBloqueo>(*this);
    return *fSeriesBloqueo;
}

int TModuloDatos::GetSerie(int NumeroDocumento, const QString& FuncionSerie)
{
    return SeriesBloqueo().GetSerie(NumeroDocumento, FuncionSerie);
}

// Both outputs are overwritten on every path, starting from 0, so values the caller put in them
// beforehand are lost.
void TModuloDatos::GetRangoSerie(int CodigoSerie, int& MinValue, int& MaxValue)
{
    SeriesBloqueo().GetRangoSerie(CodigoSerie, MinValue, MaxValue);
}

QString TModuloDatos::GetFuncionSerie(int CodigoSerie)
{
    return SeriesBloqueo().GetFuncionSerie(CodigoSerie);
}

QString TModuloDatos::GetSerieSolapada(const QString& CodigoSerie)
{
    return SeriesBloqueo().GetSerieSolapada(CodigoSerie);
}

// The digit count comes from the caller instead of from SERIE, so a count not yet stored can be
// tried. Code 12 with 5 digits spans 12000 to 12999; a series 1 of 5 digits spans 10000 to 19999,
// so "1" is in the result.
QString TModuloDatos::GetSerieSolapada(const QString& CodigoSerie, int NumeroDigitos)
{
    return SeriesBloqueo().GetSerieSolapada(CodigoSerie, NumeroDigitos);
}

QString TModuloDatos::GetServerDateTime(const QString& Opciones)
{
    return SeriesBloqueo().GetServerDateTime(Opciones);
}

// While a hold exists, a further call only raises the count and returns true, even for another
// Funcion: no second name is locked, and the first one stays the name held. Each call that
// returned true needs its own LockTableOFF.
bool TModuloDatos::LockTableON(const QString& Funcion)
{
    return SeriesBloqueo().LockTableON(Funcion);
}

// Inner releases only lower the count and return true; the result tells something about the lock
// itself only at the outermost one.
bool TModuloDatos::LockTableOFF()
{
    return SeriesBloqueo().LockTableOFF();
}

// Made at first use and kept, in the same way as the currencies and the series.
TColaComandos& TModuloDatos::ColaComandos()
{
    if (!fColaComandos)
        fColaComandos = std::make_shared<TColaComandos>(*this);
    return *fColaComandos;
}

QString TModuloDatos::InsertarComando(const QString& Comando, const QString& Funcion, const QString& Parametros,
                                      const QString& Origen, const QString& Fecha, const QString& Hora,
                                      const QString& IdInstanciaQM)
{
    return ColaComandos().InsertarComando(Comando, Funcion, Parametros, Origen, Fecha, Hora, IdInstanciaQM);
}

QString TModuloDatos::GetDatosEmpresaContable(int NumeroFactura)
{
    return ColaComandos().GetDatosEmpresaContable(NumeroFactura);
}

// The three audio routines are static in TColaComandos, so using them does not create the command
// queue.
void TModuloDatos::SetAudioRecorder(fw::ui::TMediaPlayer* MediaPlayer, const QString& Opciones)
{
    TColaComandos::SetAudioRecorder(MediaPlayer, Opciones);
}

void TModuloDatos::StartAudioRecorder(fw::ui::TMediaPlayer* MediaPlayer)
{
    TColaComandos::StartAudioRecorder(MediaPlayer);
}

void TModuloDatos::EndAudioRecorder(fw::ui::TMediaPlayer* MediaPlayer, const QString& NombreArchivo)
{
    TColaComandos::EndAudioRecorder(MediaPlayer, NombreArchivo);
}
